#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace veltribo::fm {

// A 16-bit mono PCM WAV file. It is written under a temporary name beside
// the target and renamed when it is closed complete, so a failed or
// abandoned recording never leaves a half file under the wanted name.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();  // abandons an unclosed file
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False and *error on failure.
  bool Open(const std::string& path, int sampleRate, std::string* error);
  void Append(std::span<const std::int16_t> samples);
  // Completes the header and gives the file its name. False and *error if
  // anything since Open failed; the target is then left as it was.
  bool Close(std::string* error);
  // Removes the temporary file without touching the target.
  void Abandon();


 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string tempPath_;
  int rate_ = 0;
  std::uint64_t samples_ = 0;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace veltribo::fm
