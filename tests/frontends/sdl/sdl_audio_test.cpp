#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontends/sdl/sdl_audio.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;

// A short, loud note on channel 0, key-on last.
constexpr std::uint8_t kNote[][2] = {{0xB0, 0x11}, {0x20, 0x01}, {0x23, 0x01}, {0x40, 0x10},
                                     {0x43, 0x00}, {0x60, 0xF0}, {0x63, 0xF0}, {0x80, 0x00},
                                     {0x83, 0x00}, {0xA0, 0x44}, {0xC0, 0x00}, {0xB0, 0x31}};

class LiveAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio::Config config;
    config.tap = [this](std::span<const std::int16_t> samples, std::uint64_t, fm::AudioTime) {
      int top = peak_.load();
      for (auto v : samples) top = std::max(top, std::abs(static_cast<int>(v)));
      peak_ = top;
    };
    auto audio = SdlAudio::Open(config);
    if (!audio) GTEST_SKIP() << audio.message();
    audio_ = std::move(*audio);
  }
  void TearDown() override { audio_.reset(); }

  void PlayNote() {
    for (const auto& [reg, value] : kNote) audio_->Write(reg, value);
    audio_->EndPass();
    std::this_thread::sleep_for(150ms);
  }

  std::unique_ptr<SdlAudio> audio_;
  std::atomic<int> peak_{0};
};

TEST_F(LiveAudio, ANoteWrittenOnTheGameThreadIsHeard) {
  PlayNote();
  EXPECT_GT(peak_.load(), 1000);
}

TEST_F(LiveAudio, AfterTheDeviceGoesAwayNothingMoreIsFed) {
  EXPECT_FALSE(audio_->LoseDevice(audio_->device() + 1));  // another device
  EXPECT_TRUE(audio_->LoseDevice(audio_->device()));
  PlayNote();
  EXPECT_EQ(peak_.load(), 0);
}

}  // namespace
}  // namespace veltribo
