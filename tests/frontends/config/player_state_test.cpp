// The state file: what the player changed in the window and did not save,
// remembered from run to run beside the settings file and under the
// command line.
#include "frontends/config/player_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/config/command_line.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/settings.h"
#include "io/path_text.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kStateHome = "LOCALAPPDATA";
#else
constexpr const char* kStateHome = "XDG_STATE_HOME";
#endif

void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlayerState : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* was = std::getenv(kStateHome);
    if (was) was_ = was;
    SetEnvironment(kStateHome, TextOf(home_));
  }
  void TearDown() override { SetEnvironment(kStateHome, was_); }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // The options of a run with this command line, the settings file and the
  // state file given (nothing written where a text is empty).
  Options Run(std::vector<std::string> args, const std::string& settings,
              const std::string& state) {
    fs::remove(state_);
    if (!state.empty()) Write(state_, state);
    Write(settings_, settings);
    args.insert(args.begin(), {"--config", TextOf(settings_)});
    Options o;
    const auto done = ReadCommandLine(args, "test", &o);
    EXPECT_TRUE(!done || *done == kExitOk);
    return o;
  }

  testing::ScratchFolder dir_{"veltribo-player-state"};
  const fs::path home_ = dir_.path() / "state home";
  const fs::path state_ = home_ / "veltribo" / "state.conf";
  const fs::path settings_ = dir_.path() / "veltribo.conf";
  std::string was_;
};

TEST_F(PlayerState, IsInTheStateFolderAndMissingIsNothingRemembered) {
  EXPECT_EQ(DefaultStatePath(), TextOf(state_));
  ::testing::internal::CaptureStderr();
  const auto read = ReadRememberedSettings(TextOf(state_));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(*read, RememberedSettings{});
}

// A line the game cannot use costs that line only, and is said once for the
// whole file.
TEST_F(PlayerState, ABadLineIsPassedOverAndSaidOnce) {
  const char* bad[] = {
      "volume = 101",  "volume = loud",   "mute = perhaps", "fullscreen =",
      "text-size = 0", "text-size = 5",   "scale = 3",      "bind = w up",
      "just words",    "volume = \"60",   "\xFF\xFE",       "mute = true\" #",
      "= 1",           "text-size = 2 2",
  };
  const std::string good = "volume = 30\nmute = true\nfullscreen = true\ntext-size = 3\n";
  const RememberedSettings wanted{30, true, true, 3};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Write(state_, "# mine\n" + std::string(line) + "\r\n" + good);
    ::testing::internal::CaptureStderr();
    const auto read = ReadRememberedSettings(TextOf(state_));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(*read, wanted);
    EXPECT_NE(said.find("state.conf:2: "), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
  std::string all;
  for (const char* line : bad) all += std::string(line) + "\n";
  Write(state_, all + "text-size = 1\n");
  ::testing::internal::CaptureStderr();
  const auto read = ReadRememberedSettings(TextOf(state_));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read->textSize, 1);
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("state.conf:1: "), std::string::npos) << said;
  EXPECT_NE(said.find("13 other lines"), std::string::npos) << said;
}

TEST_F(PlayerState, WrittenWholeReadsBackAndMakesItsFolderForThePlayerAlone) {
  const RememberedSettings cases[] = {
      {},
      {0, {}, {}, {}},
      {{}, false, {}, {}},
      {{}, {}, true, {}},
      {{}, {}, {}, 4},
      {100, true, false, 1},
  };
  for (const auto& r : cases) {
    fs::remove_all(home_);
    ASSERT_TRUE(WriteRememberedSettings(TextOf(state_), r));
    const auto back = ReadRememberedSettings(TextOf(state_));
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, r) << Slurp(state_);
#ifndef _WIN32
    // The folders it made, and not the one above them that was there.
    for (const auto& made : {home_, home_ / "veltribo"}) {
      struct stat info {};
      ASSERT_EQ(::stat(made.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
#endif
  }
}

// For volume, mute, full screen and text size: the command line over the
// state file over the settings file, and the state file only for a window.
TEST_F(PlayerState, TheCommandLineWinsOverTheStateFileOverTheSettingsFile) {
  const struct {
    std::vector<std::string> args;
    std::string settings, state;
    std::optional<int> volume;
    bool mute, fullscreen;
    std::optional<int> textSize;
  } cases[] = {
      {{}, "", "", {}, false, false, {}},
      {{}, "volume = 20\nmute = true\nfullscreen = true\ntext-size = 2\n", "", 20, true, true, 2},
      {{}, "", "volume = 30\nmute = true\nfullscreen = true\ntext-size = 3\n", 30, true, true, 3},
      {{},
       "volume = 20\nmute = true\nfullscreen = true\ntext-size = 2\n",
       "volume = 30\nmute = false\nfullscreen = false\ntext-size = 3\n",
       30,
       false,
       false,
       3},
      {{}, "volume = 20\ntext-size = 2\n", "mute = true\n", 20, true, false, 2},
      {{"--volume", "40", "--mute", "--fullscreen", "--text-size", "4"},
       "volume = 20\nmute = false\nfullscreen = false\ntext-size = 2\n",
       "volume = 30\nmute = false\nfullscreen = false\ntext-size = 3\n",
       40,
       true,
       true,
       4},
      {{"--volume", "40"}, "volume = 20\n", "volume = 30\ntext-size = 3\n", 40, false, false, 3},
      // No headless output depends on the state file, nor a saved file.
      {{"--headless"}, "volume = 20\n", "volume = 30\nmute = true\n", 20, false, false, {}},
      {{"--write-config"},
       "volume = 20\n",
       "volume = 30\nfullscreen = true\n",
       20,
       false,
       false,
       {}},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const auto& a : c.args) given += a + " ";
    SCOPED_TRACE(given + "| " + c.settings + "| " + c.state);
    const Options o = Run(c.args, c.settings, c.state);
    EXPECT_EQ(o.volume, c.volume);
    EXPECT_EQ(o.mute, c.mute);
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.textSize, c.textSize);
  }
}

// F8's mute remembered still opens the sound device, so F8 can give the sound
// back; --mute (the command line or the settings file) opens none.
TEST_F(PlayerState, AMuteRememberedIsF8sAndTheDeviceStillOpens) {
  const struct {
    std::vector<std::string> args;
    std::string settings, state;
    bool mute, startMuted;
  } cases[] = {
      {{}, "", "mute = true\n", true, true},
      {{}, "mute = true\n", "", true, false},
      {{}, "mute = true\n", "mute = false\n", false, false},
      {{"--mute"}, "", "mute = true\n", true, false},
      {{}, "", "mute = false\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + "| " + c.state + (c.args.empty() ? "" : "| --mute"));
    const Options o = Run(c.args, c.settings, c.state);
    EXPECT_EQ(o.mute, c.mute);
    EXPECT_EQ(o.startMuted, c.startMuted);
  }
}

// A Save puts the four into the settings file, keeping the player's lines,
// and leaves nothing to remember; the next run is the same.
TEST_F(PlayerState, SaveWritesTheSettingsFileAndDropsTheFour) {
  const std::string mine = "# mine\nscale = 4   # big\n\nbind = w up\n";
  Options o = Run({}, mine, "volume = 30\nmute = true\nfullscreen = true\ntext-size = 3\n");
  ASSERT_TRUE(SavePlayerSettings(TextOf(settings_), TextOf(state_), o));
  EXPECT_EQ(Slurp(settings_), UpdatedSettingsText(mine, o, TextOf(settings_)));
  const auto left = ReadRememberedSettings(TextOf(state_));
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, RememberedSettings{});
  Options again;
  ASSERT_EQ(ReadCommandLine({"--config", TextOf(settings_)}, "test", &again), std::nullopt);
  EXPECT_EQ(again.volume, 30);
  EXPECT_TRUE(again.mute);
  EXPECT_TRUE(again.fullscreen);
  EXPECT_EQ(again.textSize, 3);
  EXPECT_EQ(again.scale, 4);

  // With nothing remembered no state file is made.
  fs::remove_all(home_);
  ASSERT_TRUE(SavePlayerSettings(TextOf(settings_), TextOf(state_), o));
  EXPECT_FALSE(fs::exists(home_));

  // A settings file that no longer reads is left as it is.
  Write(settings_, "scale = huge\n");
  Write(state_, "volume = 10\n");
  EXPECT_FALSE(SavePlayerSettings(TextOf(settings_), TextOf(state_), o));
  EXPECT_EQ(Slurp(settings_), "scale = huge\n");
  EXPECT_EQ(ReadRememberedSettings(TextOf(state_))->volume, 10);
}

}  // namespace
}  // namespace veltribo
