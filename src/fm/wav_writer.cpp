#include "fm/wav_writer.h"

#include <array>
#include <cstring>
#include <vector>

namespace veltribo::fm {
namespace {

constexpr std::size_t kHeaderSize = 44;
// The RIFF size field counts 32 bits and includes the 36 header bytes after it.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
// What a stream's header says of a length not known when it is written.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu - 36;

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

std::array<std::uint8_t, kHeaderSize> Header(int sampleRate, std::uint32_t dataBytes) {
  std::array<std::uint8_t, kHeaderSize> h{};
  std::memcpy(&h[0], "RIFF", 4);
  Put32(&h[4], 36 + dataBytes);  // all ones for kUnknownSize
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);  // the format chunk's size
  Put16(&h[20], 1);   // PCM
  Put16(&h[22], 1);   // mono
  Put32(&h[24], static_cast<std::uint32_t>(sampleRate));
  Put32(&h[28], static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
  Put16(&h[32], 2);                                           // bytes per frame
  Put16(&h[34], 16);                                          // bits per sample
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataBytes);
  return h;
}

}  // namespace

WavWriter::WavWriter(ByteSink& sink, int sampleRate) : sink_(sink), rate_(sampleRate) {
  const auto h = Header(rate_, sink_.seekable() ? 0 : kUnknownSize);
  sink_.Write(h);
}

void WavWriter::Append(std::span<const std::int16_t> samples) {
  if (tooLong_ || samples.empty()) return;
  if ((samples_ + samples.size()) * 2 > kMaxDataBytes) {
    tooLong_ = true;
    return;
  }
  // Little-endian on disk whatever the machine is.
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    Put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
  sink_.Write(bytes);
  samples_ += samples.size();
}

Status WavWriter::Finish() {
  if (tooLong_) return Error{"longer than a WAV file can hold"};
  if (sink_.seekable()) sink_.WriteAt(0, Header(rate_, static_cast<std::uint32_t>(samples_ * 2)));
  return {};
}

}  // namespace veltribo::fm
