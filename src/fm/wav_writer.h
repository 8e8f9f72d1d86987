#pragma once

#include <cstdint>
#include <span>

#include "platform/byte_sink.h"
#include "platform/result.h"

namespace veltribo::fm {

// A 16-bit mono PCM WAV stream. The header goes first; on a sink that can be
// rewritten its sizes are filled in by Finish, on a stream (a pipe) they say
// "unknown length" (all ones), as streaming WAV writers do.
class WavWriter {
 public:
  WavWriter(ByteSink& sink, int sampleRate);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Append(std::span<const std::int16_t> samples);
  // Completes the header. An error when the samples outgrew what the format
  // can count.
  Status Finish();

 private:
  ByteSink& sink_;
  int rate_;
  std::uint64_t samples_ = 0;
  bool tooLong_ = false;
};

}  // namespace veltribo::fm
