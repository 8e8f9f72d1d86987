// Saving into a settings file that is there: what the player wrote stays
// byte for byte, and only what changed is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/key_names.h"
#include "frontends/config/command_line.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/option_table.h"
#include "frontends/config/setting_value.h"
#include "frontends/config/settings.h"
#include "io/path_text.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

// A player's file: comments, blank lines, odd order and spacing, bind lines,
// a relative data folder, a quoted value.
constexpr std::string_view kPlayers =
    "# my settings\n"
    "\n"
    "volume = 60          # not too loud\n"
    "bind = w up\n"
    "   scale=5\n"
    "data = games   # the modded art\n"
    "\n"
    "# look below\n"
    "look = scanlines\n"
    "bind = \"0x22 down\"\n"
    "keep-flights = 0\n";

std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SettingsUpdate : public ::testing::Test {
 protected:
  std::string Path() const { return TextOf(dir_.path() / "s.conf"); }

  Options Read(const std::string& text) {
    Options o;
    Status read = ParseSettingsText(text, Path(), &o);
    EXPECT_TRUE(read) << read.message() << "\n" << text;
    return o;
  }

  // The files a player may hold, and the one the game writes.
  std::vector<std::pair<std::string, std::string>> Files() const {
    Options written;
    written.dataDir = TextOf(dir_.path() / "my data");
    written.bindings = {{"w", keys::kUp}, {"\"", keys::kEsc}};
    written.textSize = 2;
    std::string noEnd(kPlayers);
    noEnd.pop_back();
    return {{"the player's", std::string(kPlayers)},
            {"CR LF", Crlf(kPlayers)},
            {"a byte order mark, no last line end", "\xEF\xBB\xBF" + noEnd},
            {"the game's, of the defaults", SettingsText(Options{})},
            {"the game's", SettingsText(written)}};
  }

  testing::ScratchFolder dir_{"veltribo-settings-update"};
};

// The key a line sets, or names commented out ("# text-size = 2"); "" for others.
std::string KeyOf(std::string line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  if (line.ends_with('\r')) line.pop_back();
  if (line.starts_with("#")) line.erase(0, 1);
  const auto parsed = ParseSettingsLine(line);
  return parsed && parsed->setting ? std::string(parsed->key) : std::string();
}

// Each file and each change: the file read back holds the change; every line
// that does not set what changed is kept byte for byte and in its order, the
// only lines added being that setting's and, where the file had no block for
// it, its group's note; line ends stay the file's.
TEST_F(SettingsUpdate, KeepsEveryOtherLineByteForByte) {
  const struct {
    const char* what;
    std::set<std::string> keys;
    std::function<void(Options*)> change;
    std::string note;  // the block's note when the file has none of its group
  } changes[] = {
      {"scale", {"scale"}, [](Options* o) { o->scale = 2; }, GroupNote(SettingGroup::kWindow)},
      {"volume", {"volume"}, [](Options* o) { o->volume = 40; }, GroupNote(SettingGroup::kSound)},
      {"full screen",
       {"fullscreen"},
       [](Options* o) { o->fullscreen = !o->fullscreen; },
       GroupNote(SettingGroup::kWindow)},
      {"text size",
       {"text-size"},
       [](Options* o) { o->textSize = o->textSize ? 4 : 3; },
       GroupNote(SettingGroup::kWindow)},
      {"text size unset", {"text-size"}, [](Options* o) { o->textSize.reset(); }, ""},
      {"key repeat",
       {"key-repeat"},
       [](Options* o) { o->keyRepeat = 12; },
       GroupNote(SettingGroup::kKeys)},
      {"mute", {"mute"}, [](Options* o) { o->mute = !o->mute; }, GroupNote(SettingGroup::kSound)},
      {"two at once",
       {"scale", "mute"},
       [](Options* o) {
         o->scale = 7;
         o->mute = true;
       },
       GroupNote(SettingGroup::kSound)},
      {"bindings",
       {"bind"},
       [](Options* o) {
         o->bindings = {{"w", keys::kLeft}, {"x", keys::kEsc}};
       },
       std::string(kBindNote)},
  };
  for (const auto& [name, text] : Files()) {
    const bool crlf = text.find("\r\n") != std::string::npos;
    for (const auto& c : changes) {
      SCOPED_TRACE(name + std::string(" file, changing ") + c.what);
      Options wanted = Read(text);
      c.change(&wanted);
      const std::string out = UpdatedSettingsText(text, wanted, Path());
      SCOPED_TRACE(out);
      const Options back = Read(out);
      for (const auto& row : OptionTable())
        if (row.group != SettingGroup::kNone)
          EXPECT_TRUE(SameSetting(row, back, wanted)) << row.name;
      auto sorted = [](std::vector<KeyBinding> b) {
        std::sort(b.begin(), b.end(), [](auto& x, auto& y) { return x.from < y.from; });
        return b;
      };
      EXPECT_EQ(sorted(back.bindings), sorted(wanted.bindings));

      std::vector<std::string> before, after;
      for (const auto& line : LinesOf(text))
        if (!c.keys.contains(KeyOf(line))) before.push_back(line);
      for (const auto& line : LinesOf(out))
        if (!c.keys.contains(KeyOf(line))) after.push_back(line);
      ASSERT_GE(after.size(), before.size());
      EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
      std::string tail;
      for (std::size_t i = before.size(); i < after.size(); ++i) tail += after[i] + "\n";
      if (!tail.empty()) EXPECT_EQ(tail, crlf ? Crlf("\n" + c.note) : "\n" + c.note);
      for (const auto& line : LinesOf(out)) EXPECT_EQ(line.ends_with('\r'), crlf) << line;
      EXPECT_EQ(out.starts_with("\xEF\xBB\xBF"), text.starts_with("\xEF\xBB\xBF"));
    }
  }
}

// The same options give the same bytes, whoever wrote the file.
TEST_F(SettingsUpdate, TheSameOptionsGiveTheSameBytes) {
  for (const auto& [name, text] : Files())
    EXPECT_EQ(UpdatedSettingsText(text, Read(text), Path()), text) << name;
}

TEST_F(SettingsUpdate, WritesTheChangedLinesAsTheGameWritesThem) {
  const std::string shots = TextOf(dir_.path() / "a b#");
  const struct {
    const char* what;
    std::string file;
    std::function<void(Options*)> change;
    std::string updated;
  } cases[] = {
      {"a lined-up comment keeps its column", "volume = 60          # soft\n",
       [](Options* o) { o->volume = 100; }, "volume = 100         # soft\n"},
      {"a comment right after keeps its one blank", "volume = 60 # soft\n",
       [](Options* o) { o->volume = 5; }, "volume = 5 # soft\n"},
      {"a longer value pushes the comment on", "look = crt  # tube\n",
       [](Options* o) { o->look = Look::kScanlines; }, "look = scanlines  # tube\n"},
      {"a folder quoted where it must be", "screenshots = \"x\"  # F12\n",
       [&](Options* o) { o->screenshotDir = shots; },
       "screenshots = " + Quoted(shots) + "  # F12\n"},
      {"a value now unset is commented out", "  text-size = 3  # big\n",
       [](Options* o) { o->textSize.reset(); }, "#   text-size = 3  # big\n"},
      {"added after its group's last line, one commented out too",
       "scale = 3\n# text-size = 2\n\nvolume = 75\n", [](Options* o) { o->fullscreen = true; },
       "scale = 3\n# text-size = 2\nfullscreen = true\n\nvolume = 75\n"},
      {"added in a block at the end, after a last line without its end", "scale = 3",
       [](Options* o) { o->keyRepeat = 5; },
       "scale = 3\n\n" + GroupNote(SettingGroup::kKeys) + "key-repeat = 5\n"},
      {"a default the file lacks stays out", "scale = 4\n",
       [](Options* o) {
         o->volume = 75;
         o->fullscreen = false;
       },
       "scale = 4\n"},
      {"bind lines changed in place, dropped, and added after the last",
       "bind = w up  # forward\nbind = s down\n# mine\n",
       [](Options* o) {
         o->bindings = {{"w", keys::kLeft}, {"q", keys::kEsc}};
       },
       "bind = w left  # forward\nbind = q esc\n# mine\n"},
      {"twice the same setting: both lines, as the later one wins", "scale = 2\nscale = 5\n",
       [](Options* o) { o->scale = 6; }, "scale = 6\nscale = 6\n"},
  };
  for (const auto& c : cases) {
    Options o = Read(c.file);
    c.change(&o);
    // A file without a line end has none to follow: its added lines end as
    // the system's text files do.
    if (c.file.find('\n') == std::string::npos) {
#ifdef _WIN32
      EXPECT_EQ(UpdatedSettingsText(c.file, o, Path()), Crlf(c.updated)) << c.what;
#else
      EXPECT_EQ(UpdatedSettingsText(c.file, o, Path()), c.updated) << c.what;
#endif
      continue;
    }
    EXPECT_EQ(UpdatedSettingsText(c.file, o, Path()), c.updated) << c.what;
    EXPECT_EQ(UpdatedSettingsText(Crlf(c.file), o, Path()), Crlf(c.updated)) << c.what;
  }
}

// --write-config into a file that is there: the player's file, one value
// changed; a new file, or an empty one, takes the whole text.
TEST_F(SettingsUpdate, WriteConfigChangesOnlyWhatDiffers) {
  for (const auto& [name, text] : Files()) {
    SCOPED_TRACE(name);
    std::ofstream(dir_.path() / "s.conf", std::ios::binary) << text;
    Options o;
    ASSERT_EQ(ReadCommandLine({"--config", Path(), "--scale", "9", "--write-config"}, "test", &o),
              kExitOk);
    Options wanted = Read(text);
    wanted.scale = 9;
    std::ifstream in(dir_.path() / "s.conf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              UpdatedSettingsText(text, wanted, Path()));
  }
  for (const std::string& name : {"new.conf", "empty.conf"}) {
    const auto file = dir_.path() / name;
    if (name == "empty.conf") std::ofstream(file, std::ios::binary).flush();
    Options o;
    ASSERT_EQ(ReadCommandLine({"--config", TextOf(file), "--write-config"}, "test", &o), kExitOk);
    std::ifstream in(file, std::ios::binary);
    std::string written(std::istreambuf_iterator<char>(in), {});
#ifdef _WIN32
    EXPECT_EQ(written, Crlf(SettingsText(o))) << name;
#else
    EXPECT_EQ(written, SettingsText(o)) << name;
#endif
  }
}

// A comment that reads as a setting of no name the game has marks no block:
// in a file without bind lines, new ones go in a block of their own at the
// end, after the note, and not after that comment.
TEST_F(SettingsUpdate, NotesLikeSettingsMarkNoBlock) {
  for (const std::string note : {"# headless = true", "# colour = 3   # not mine", "#size=big"}) {
    const std::string text = "volume = 50\n" + note + "\nscale = 3\n";
    Options o = Read(text);
    o.bindings = {{"w", keys::kLeft}};
    EXPECT_EQ(UpdatedSettingsText(text, o, Path()),
              text + "\n" + std::string(kBindNote) + "bind = w left\n")
        << note;
  }
}

}  // namespace
}  // namespace veltribo
