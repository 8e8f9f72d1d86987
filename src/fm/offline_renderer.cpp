#include "fm/offline_renderer.h"

#include <algorithm>
#include <stdexcept>

namespace veltribo::fm {

OfflineRenderer::OfflineRenderer(int fps, SampleSink sink, ChipCore core)
    : chip_(core), fps_(fps), sink_(std::move(sink)) {
  if (fps < 1) throw std::invalid_argument("pass rate must be at least 1");
}

std::uint64_t OfflineRenderer::PassStart(std::uint64_t pass, int sampleRate, int fps) {
  // Whole numbers only, so that no rounding can make two runs differ.
  return pass * static_cast<std::uint64_t>(sampleRate) / static_cast<std::uint64_t>(fps);
}

void OfflineRenderer::Write(std::uint8_t reg, std::uint8_t value) {
  pending_.emplace_back(reg, value);
}

void OfflineRenderer::EndPass(std::uint64_t pass) {
  const int rate = chip_.sampleRate();
  RenderTo(PassStart(pass, rate, fps_));
  for (const auto& [reg, value] : pending_) chip_.Write(reg, value);
  pending_.clear();
  RenderTo(PassStart(pass + 1, rate, fps_));
}

void OfflineRenderer::RenderTo(std::uint64_t end) {
  constexpr std::uint64_t kBlock = 4096;
  while (position_ < end) {
    const auto n = static_cast<std::size_t>(std::min(end - position_, kBlock));
    buffer_.resize(n);
    chip_.Render(buffer_);
    if (sink_) sink_(buffer_);
    position_ += n;
  }
}

}  // namespace veltribo::fm
