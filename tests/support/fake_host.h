#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_file.h"
#include "game/game.h"
#include "platform/host.h"

namespace veltribo::testing {

// Files held in memory, a fixed clock and a port recorder.
class FakeHost : public Host {
 public:
  struct PortWrite {
    std::uint16_t port;
    std::uint8_t value;
    friend bool operator==(const PortWrite&, const PortWrite&) = default;
  };

  double seconds = 45296.25;  // 12:34:56.25
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
  std::vector<std::string> missingDirs;  // names under these report "path not found"
  std::vector<PortWrite> portWrites;
  int portReads = 0;
  int opens = 0;

  void SetFile(const std::string& name, std::vector<std::uint8_t> bytes) {
    files[name] = std::move(bytes);
  }
  void SetText(const std::string& name, const std::string& text) {
    files[name] = std::vector<std::uint8_t>(text.begin(), text.end());
  }

  double SecondsSinceMidnight() override { return seconds; }

  OpenResult OpenFile(std::string_view name) override {
    ++opens;
    for (const auto& dir : missingDirs)
      if (name.substr(0, dir.size()) == dir) return {OpenStatus::kPathNotFound, nullptr, {}};
    auto it = files.find(name);
    if (it == files.end()) return {OpenStatus::kFileNotFound, nullptr, {}};
    return {OpenStatus::kOk, std::make_unique<MemoryFile>(it->second), {}};
  }

  void PortOut(std::uint16_t port, std::uint8_t value) override {
    portWrites.push_back({port, value});
  }
  std::uint8_t PortIn(std::uint16_t) override {
    ++portReads;
    return 0x06;  // a YM3812's status with its timers idle
  }

 private:
  class MemoryFile : public InputFile {
   public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
      const std::size_t n = std::min(size, bytes_.size() - pos_);
      if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
      pos_ += n;
      return n;
    }

   private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
  };
};

// An image block of w x h pixels, pixel (x, y) = fill(x, y).
template <typename F>
std::vector<std::uint8_t> MakeBlock(int w, int h, F fill) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = fill(x, y);
  return PackImageBlock(w, h, pixels);
}

// An image file around a body, saved from the screen's segment.
inline std::vector<std::uint8_t> MakeImageFile(const std::vector<std::uint8_t>& body) {
  return PackImageFile(body, 0xA000, 0);
}

// A host holding four valid image files: strips whose frame k is filled
// with colour k (edge pixels of each frame in colour 100 + k), and two world
// sprites of the largest size allowed.
inline void AddTestImages(FakeHost& host) {
  auto strip = [](int base) {
    return MakeBlock(kShipStrip.width, kShipStrip.height, [base](int x, int y) {
      const int k = x / kFrameSize + 1;
      const bool edge = x % kFrameSize == 0 || y == 0;
      return static_cast<std::uint8_t>(edge ? base + 100 + k : base + k);
    });
  };
  auto sprite = [](const ImageRole& role, auto fill) {
    return MakeImageFile(MakeBlock(role.width, role.height, fill));
  };
  host.SetFile(std::string(kShipStrip.name), MakeImageFile(strip(0)));
  host.SetFile(std::string(kFoeStrip.name), MakeImageFile(strip(20)));
  host.SetFile(std::string(kWorldSprite1.name),
               sprite(kWorldSprite1, [](int x, int y) { return (x + y) % 2 ? 40 : 41; }));
  host.SetFile(std::string(kWorldSprite2.name),
               sprite(kWorldSprite2, [](int x, int y) { return (x * y) % 3 ? 50 : 51; }));
}

// A game over a fake host with test images, started with a fixed seed.
struct StartedGame {
  FakeHost host;
  Game game{host};
  explicit StartedGame(double seed = 7) {
    AddTestImages(host);
    game.OverrideSeed(seed);
    game.StartUp();
  }
  GameState& s() { return game.state; }
  void Press(const std::string& key) { game.services().keyboard().Push(key); }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) game.RunPass();
  }
};

}  // namespace veltribo::testing
