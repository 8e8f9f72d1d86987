// What --write-config writes reads back to the same settings, for the values
// that are hardest to write: every byte in a folder's name and every key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/key_names.h"
#include "formats/text.h"
#include "frontends/config/settings.h"
#include "io/path_text.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

class SettingsRoundTrip : public ::testing::Test {
 protected:
  // The settings as written, then read back from the file.
  Result<Options> WrittenAndRead(const Options& o) {
    const std::string text = SettingsText(o);
    std::ofstream(file_, std::ios::binary) << text;
    Options back;
    VELTRIBO_TRY_KEEP(said, ReadSettings(TextOf(file_), SettingsNeed::kMustBeRead, &back));
    EXPECT_EQ(said, "");
    return back;
  }

  testing::ScratchFolder dir_{"veltribo-settings"};
  const std::filesystem::path file_ = dir_.path() / "s.conf";
};

// A folder's name: each byte but 0 (which no name holds) between two letters
// and at either end, and the names a reader may take for syntax.
TEST_F(SettingsRoundTrip, EveryFolderNameReadsBackAsTheSameFolder) {
  std::vector<std::string> names = {
      "\"",
      "\"quoted\"",
      "\\",
      "back\\slash\\",
      "#",
      "a # b",
      " lead",
      "trail ",
      "\ttab",
      "tab\t",
      "  ",
      "a\\x41",
      "a\\\"",
      "=",
      "a = b",
      "\xC3\xA9t\xC3\xA9",
      "\xE9\xA3\x9B",
      "~",
      "line\nbreak",
      "cr\r",
      "\r\n",
      "\x1B[2J",
      "\x7F",
      "x\"#\\ \t",
  };
  for (int b = 1; b < 256; ++b) {
#ifdef _WIN32
    if (b >= 0x80) continue;  // Windows' names are UTF-8 here: a lone byte is none
#endif
    const std::string c(1, static_cast<char>(b));
    for (const std::string& name : {c, "a" + c + "b", c + "z", "z" + c}) names.push_back(name);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(ShownPath(name));
    Options o;
    o.dataDir = TextOf(dir_.path() / PathOf(name));
    o.screenshotDir = TextOf(dir_.path() / PathOf(name) / PathOf(name));
    auto back = WrittenAndRead(o);
    ASSERT_TRUE(back) << back.message() << "\n" << SettingsText(o);
    EXPECT_EQ(back->dataDir, TextOf(PathOf(o.dataDir).lexically_normal()));
    EXPECT_EQ(back->screenshotDir, TextOf(PathOf(o.screenshotDir).lexically_normal()));
  }
}

// Every key a binding may take, one byte or 0 and a scan code: '"', '#',
// '\', blanks, controls and bytes past ASCII among them.
TEST_F(SettingsRoundTrip, EveryBindingReadsBackAsTheSameKey) {
  std::vector<std::string> keys;
  for (int b = 1; b < 256; ++b) keys.push_back(std::string(1, static_cast<char>(b)));
  for (int scan = 1; scan < 256; ++scan) {
    const std::string key{'\0', static_cast<char>(scan)};
    const std::string name = KeyName(key);
    // The window's own keys are refused on reading, and never written.
    bool own = false;
    for (const char* f : {"f1", "f8", "f9", "f10", "f11", "f12"})
      for (const char* mod : {"", "shift-", "ctrl-", "alt-"})
        own = own || name == std::string(mod) + f;
    if (!own) keys.push_back(key);
  }
  Options o;
  const std::string to[] = {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEsc};
  for (std::size_t i = 0; i < keys.size(); ++i) o.bindings.push_back({keys[i], to[i % 5]});
  auto back = WrittenAndRead(o);
  ASSERT_TRUE(back) << back.message();
  ASSERT_EQ(back->bindings.size(), o.bindings.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(KeyName(keys[i]));
    EXPECT_EQ(back->bindings[i].from, o.bindings[i].from);
    EXPECT_EQ(back->bindings[i].to, o.bindings[i].to);
  }
  // The one that once came out as an open quote.
  o.bindings = {{"\"", keys::kUp}};
  EXPECT_NE(SettingsText(o).find("\nbind = \"\\\" up\"\n"), std::string::npos) << SettingsText(o);
}

}  // namespace
}  // namespace veltribo
