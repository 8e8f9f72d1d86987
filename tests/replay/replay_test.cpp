#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "game/game.h"
#include "frontends/run/desktop_host.h"
#include "formats/key_script.h"
#include "frontends/run/text_file.h"
#include "frontends/run/trace.h"

namespace veltribo {
namespace {

// FNV-1a over 64-bit words: cheap enough to take every pass's screen.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Mix(w);
    }
    for (; size; ++p, --size) Mix(*p);
  }
  std::uint64_t value() const { return h_; }

 private:
  void Mix(std::uint64_t w) { h_ = (h_ ^ w) * 0x100000001B3ull; }
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// The committed flight with a shot every 16 passes, long enough for the ring
// to fill: the screen after every pass and the trace line after every tenth,
// folded into one digest (a state that goes astray shows in the next lines). A change made for
// speed must leave it as it is; a change to what the game does must come with a new value here and
// say why.
TEST(Replay, FlightWithShotsTracesAndDrawsAsBefore) {
  constexpr std::uint64_t kPasses = 10000;
  std::string error;
  const auto text = ReadTextFile(VELTRIBO_SOURCE_DIR "/tests/data/flight.keys", &error);
  ASSERT_TRUE(text) << error;
  auto parsed = ParseKeyScript(*text, "flight.keys");
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
  auto& script = std::get<KeyScript>(parsed);
  KeyScriptPlayer player(script.keys);

  fm::AdlibCard card;
  DesktopHost host(VELTRIBO_DATA_DIR, card);
  Game game(host);
  game.OverrideSeed(*script.seed);
  game.StartUp();
  Digest digest;
  int shots = 0;
  for (std::uint64_t pass = 1; pass <= kPasses; ++pass) {
    player.KeysFor(pass, [&](const std::string& key) {
      if (key != keys::kEsc) game.services().keyboard().Push(key);
    });
    if (pass % 16 == 0) game.services().keyboard().Push(keys::kDown);
    const float cursor = game.state.shotCursor;
    game.RunPass();
    shots += game.state.shotCursor != cursor;
    if (pass % 10 == 0) {
      const std::string line = TraceLine(pass, game.state);
      digest.Add(line.data(), line.size());
    }
    digest.Add(game.screen().pixels.data(), kScreenBytes);
  }
  EXPECT_EQ(game.state.shotCount, kShotSlots) << "the ring never filled";
  EXPECT_GT(shots, 100);
  EXPECT_EQ(digest.value(), 10116566799710931211ull) << digest.value();
}

}  // namespace
}  // namespace veltribo
