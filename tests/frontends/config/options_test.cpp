// The window's options on the command line.
#include "frontends/config/options.h"

#include <gtest/gtest.h>

#include <string_view>

namespace veltribo {
namespace {

// Feeds argument lists to ParseOptions and checks either the Options that come back or the exact
// text of the refusal. Parsed serves the cases that must be accepted and ErrorOf those that must
// be refused, so a test states which outcome it expects by the helper it calls. The tests share no
// state: each call parses its own list from scratch. The last test looks only at the help text and
// parses nothing.
Options Parsed(const std::vector<std::string>& args) {
  auto result = ParseOptions(args);
  // ADD_FAILURE records the failure and lets the function go on, where an ASSERT could not be used
  // since it returns no value. The caller then compares against default Options, so more failures
  // may follow this first one.
  if (!result) ADD_FAILURE() << result.message();
  return result ? *result : Options{};
}

// An accepted list gives a text that equals none of the expected messages, so a bad value let
// through fails the comparison and shows up as "<accepted>".
std::string ErrorOf(const std::vector<std::string>& args) {
  auto result = ParseOptions(args);
  return result ? "<accepted>" : result.message();
}

TEST(WindowOptions, DefaultsKeepTheWindowAsItWas) {
  const Options o = Parsed({});
  EXPECT_EQ(o.scale, 3);  // 960x720
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.integerScale);
  EXPECT_FALSE(o.smooth);
}

// The flags stand directly before other options, so one that swallowed the next word as its value
// would lose that option. Values are tried both as a word of their own and after '='.
TEST(WindowOptions, ParseTogetherWithTheOthers) {
  const Options o =
      Parsed({"--scale", "2", "--fullscreen", "--integer-scale", "--smooth", "--seed", "4"});
  EXPECT_EQ(o.scale, 2);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.integerScale);
  EXPECT_TRUE(o.smooth);
  EXPECT_EQ(o.seed, 4.0);
  EXPECT_EQ(Parsed({"--scale=16"}).scale, 16);
  EXPECT_EQ(Parsed({"--scale", "1"}).scale, 1);
  EXPECT_FALSE(Parsed({}).volume) << "unset: the sound's own default";
  // Zero is a value here and not the same as unset: an empty optional would not compare equal to
  // 0.
  EXPECT_EQ(Parsed({"--volume", "0"}).volume, 0);
  EXPECT_EQ(Parsed({"--volume=100"}).volume, 100);
  EXPECT_EQ(Parsed({}).chip, fm::ChipCore::kExact) << "the exact chip by default";
  EXPECT_EQ(Parsed({"--chip", "fast"}).chip, fm::ChipCore::kFast);
  EXPECT_EQ(Parsed({"--chip=exact"}).chip, fm::ChipCore::kExact);
  EXPECT_EQ(Parsed({"--gif", "f.gif"}).gifFile, "f.gif");
  EXPECT_FALSE(Parsed({}).textSize) << "unset: chosen from the window's size";
  EXPECT_EQ(Parsed({"--text-size", "1"}).textSize, 1);
  EXPECT_EQ(Parsed({"--text-size=4"}).textSize, 4);
  EXPECT_EQ(Parsed({}).keyRepeat, 0) << "the desktop's own repeat";
  EXPECT_EQ(Parsed({"--key-repeat", "30"}).keyRepeat, 30);
}

// --smooth stays what it was, the same as --look smooth; a look named wins.
TEST(WindowOptions, TheLookAndSmoothAsItsSynonym) {
  // The order of repeated options matters in the last row: sharp and then scanlines gives
  // scanlines, the later one.
  const struct {
    std::vector<std::string> args;
    Look look;
  } cases[] = {
      {{}, Look::kSharp},
      {{"--smooth"}, Look::kSmooth},
      {{"--look", "smooth"}, Look::kSmooth},
      {{"--look=scanlines"}, Look::kScanlines},
      {{"--look", "crt"}, Look::kCrt},
      {{"--smooth", "--look", "crt"}, Look::kCrt},
      {{"--look", "sharp", "--look", "scanlines"}, Look::kScanlines},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const auto& a : c.args) given += a + " ";
    EXPECT_EQ(LookOf(Parsed(c.args)), c.look) << given;
  }
  EXPECT_EQ(Parsed({}).scanlineStrength, kDefaultScanlineStrength);
  // Both ends of the range are accepted; 101 is refused in the table of bad values.
  EXPECT_EQ(Parsed({"--scanline-strength", "0"}).scanlineStrength, 0);
  EXPECT_EQ(Parsed({"--scanline-strength=100"}).scanlineStrength, 100);
}

TEST(WindowOptions, RefuseBadValues) {
  // An empty value, as in "--scale=", is refused with a different message from a missing one, as
  // in "--scale". A word such as "-1" after an option is read as its value, not as another option.
  // Control bytes must come back spelled out: the single byte 0x1B is expected as the four
  // characters \x1B.
  const struct {
    std::vector<std::string> args;
    std::string_view message;
  } cases[] = {
      {{"--scale", "0"}, "--scale needs a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, "--scale needs a whole number from 1 to 16, not '17'"},
      {{"--scale", "2.5"}, "--scale needs a whole number from 1 to 16, not '2.5'"},
      {{"--scale", "-1"}, "--scale needs a whole number from 1 to 16, not '-1'"},
      {{"--scale="}, "--scale needs a whole number from 1 to 16, not ''"},
      {{"--scale"}, "option --scale needs a value"},
      {{"--fullscreen=yes"}, "option --fullscreen takes no value"},
      {{"--integer-scale=1"}, "option --integer-scale takes no value"},
      {{"--smooth=on"}, "option --smooth takes no value"},
      {{"--volume", "101"}, "--volume needs a whole number from 0 to 100, not '101'"},
      {{"--volume", "-1"}, "--volume needs a whole number from 0 to 100, not '-1'"},
      {{"--volume", "50%"}, "--volume needs a whole number from 0 to 100, not '50%'"},
      {{"--volume", "\x1b[2J"}, "--volume needs a whole number from 0 to 100, not '\\x1B[2J'"},
      {{"--chip", "nuked"}, "--chip needs exact or fast, not 'nuked'"},
      {{"--chip="}, "--chip needs exact or fast, not ''"},
      {{"--chip"}, "option --chip needs a value"},
      {{"--look", "round"}, "--look needs sharp, smooth, scanlines or crt, not 'round'"},
      {{"--look"}, "option --look needs a value"},
      {{"--scanline-strength", "101"},
       "--scanline-strength needs a whole number from 0 to 100, not '101'"},
      {{"--text-size", "0"}, "--text-size needs a whole number from 1 to 4, not '0'"},
      {{"--text-size", "5"}, "--text-size needs a whole number from 1 to 4, not '5'"},
      {{"--key-repeat", "31"}, "--key-repeat needs a whole number from 0 to 30, not '31'"},
      {{"--key-repeat", "-1"}, "--key-repeat needs a whole number from 0 to 30, not '-1'"},
      {{"--gif"}, "option --gif needs a value"},
      {{"--gif="}, "option --gif needs a file name"},
      {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
  };
  // Every row needs at least one argument, since the first one labels a failure.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.args), c.message) << c.args[0];
}

TEST(WindowOptions, AreListedInTheHelp) {
  const std::string help = UsageText();
  // The blank after "F1 " keeps it from being found inside "F10" or "F11".
  for (const char* option :
       {"--scale N", "--fullscreen", "--integer-scale", "--smooth", "--volume N", "--chip CORE",
        "--gif FILE", "F1 ", "F8 ", "F9 ", "F10 ", "F11 ", "Alt+Enter", "F12", "Pause", "gamepad"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace veltribo
