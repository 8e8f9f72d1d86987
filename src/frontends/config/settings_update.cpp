// The settings file is the player's: saving into it changes only what the
// player changed, and every line the game does not write stays as it was.
#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <vector>

#include "formats/text.h"
#include "frontends/config/option_table.h"
#include "frontends/config/setting_value.h"
#include "frontends/config/settings.h"
#include "frontends/config/text_file.h"
#include "io/atomic_file.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
#ifdef _WIN32
// Lines for Notepad, which older Windows shows as one line without CR.
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

struct Line {
  std::string text;    // without its end
  std::string ending;  // "\n", "\r\n", or "" for a last line without one
  bool dropped = false;
  std::vector<std::string> after;  // lines added after it
};

// What a line sets, or names commented out ("# data = ..."), which marks
// where its group's block is.
struct Named {
  const OptionEntry* row = nullptr;  // nullptr: a bind line
  bool commented = false;
  SettingsLine parsed;  // a line that is not commented out
};

std::optional<Named> NameOf(std::string_view text) {
  auto parsed = ParseSettingsLine(text);
  Named named;
  if (parsed && !parsed->setting) {
    std::string_view body = TrimBlanks(text);
    if (body.empty() || body.front() != '#') return std::nullopt;
    parsed = ParseSettingsLine(body.substr(1));
    named.commented = true;
  }
  if (!parsed || !parsed->setting) return std::nullopt;
  named.row = FindSetting(parsed->key);
  if (!named.row && parsed->key != "bind") return std::nullopt;
  if (!named.commented) named.parsed = std::move(*parsed);
  return named;
}

// The line with another value in place of its own; a comment lined up after
// it stays in its column while the value leaves room, else two blanks after.
std::string Replaced(const std::string& text, const SettingsLine& parsed, std::string_view value) {
  std::string out = text.substr(0, parsed.valueBegin) + std::string(value);
  const std::string_view rest = std::string_view(text).substr(parsed.valueEnd);
  const std::size_t blanks = rest.find_first_not_of(' ');
  if (blanks != std::string_view::npos && blanks >= 2 && rest[blanks] == '#') {
    const std::size_t column = parsed.valueEnd + blanks;
    out.append(column > out.size() + 2 ? column - out.size() : 2, ' ');
    out += rest.substr(blanks);
  } else {
    out += rest;
  }
  return out;
}

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    Line line;
    line.text = text.substr(at, end - at);
    line.ending = end < text.size() ? "\n" : "";
    if (!line.ending.empty() && line.text.ends_with('\r')) {
      line.text.pop_back();
      line.ending = "\r\n";
    }
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string NativeLines(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string(kNewline) : std::string(1, c);
  return out;
}

std::string UpdatedSettingsText(std::string_view existing, const Options& o,
                                const std::string& path) {
  const auto folder = PathOf(path).parent_path();
  std::string out;
  if (existing.starts_with(kByteOrderMark)) {
    out = kByteOrderMark;
    existing.remove_prefix(kByteOrderMark.size());
  }
  std::vector<Line> lines = LinesOf(existing);
  // Added lines end as the file's first line does.
  std::string newline(kNewline);
  for (const Line& line : lines)
    if (!line.ending.empty()) {
      newline = line.ending;
      break;
    }

  std::set<const OptionEntry*> present;
  std::map<SettingGroup, std::size_t> lastOfGroup;
  std::optional<std::size_t> lastBind;
  std::vector<std::string> boundInFile;  // the keys of the bind lines kept
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& line = lines[i];
    const auto named = NameOf(line.text);
    if (!named) continue;
    if (named->row)
      lastOfGroup[named->row->group] = i;
    else
      lastBind = i;
    if (named->commented) continue;
    const SettingsLine& parsed = named->parsed;
    Options read;
    if (!ApplySetting(parsed.key, parsed.value, folder, {}, &read)) continue;
    if (!named->row) {
      const KeyBinding& was = read.bindings.front();
      const auto now = std::find_if(o.bindings.begin(), o.bindings.end(),
                                    [&](const KeyBinding& b) { return b.from == was.from; });
      if (now == o.bindings.end()) {
        line.dropped = true;
      } else {
        boundInFile.push_back(was.from);
        if (now->to != was.to) line.text = Replaced(line.text, parsed, BindValueText(*now));
      }
      continue;
    }
    present.insert(named->row);
    if (SameSetting(*named->row, read, o)) continue;
    const auto value = SettingValueText(*named->row, o);
    if (!value)
      line.text = "# " + line.text;
    else if (line.text.compare(parsed.valueBegin, parsed.valueEnd - parsed.valueBegin, *value) != 0)
      line.text = Replaced(line.text, parsed, *value);
  }

  // What the file lacks: after its group's lines, or in new blocks at the end.
  std::map<SettingGroup, std::vector<std::string>> blocks;
  for (const auto& row : OptionTable()) {
    if (row.group == SettingGroup::kNone || present.contains(&row) ||
        SameSetting(row, o, Options{}))
      continue;
    std::string added = SettingLine(row, o);
    added.pop_back();
    if (const auto at = lastOfGroup.find(row.group); at != lastOfGroup.end())
      lines[at->second].after.push_back(std::move(added));
    else
      blocks[row.group].push_back(std::move(added));
  }
  std::vector<std::string> binds;
  for (const KeyBinding& b : o.bindings) {
    if (std::find(boundInFile.begin(), boundInFile.end(), b.from) != boundInFile.end()) continue;
    std::string added = "bind = " + BindValueText(b);
    (lastBind ? lines[*lastBind].after : binds).push_back(std::move(added));
  }

  auto addLines = [&](std::string_view text) {
    if (!out.empty() && !out.ends_with('\n')) out += newline;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      out += std::string(text.substr(at, end - at)) + newline;
      at = end + 1;
    }
  };
  for (const Line& line : lines) {
    if (!line.dropped) out += line.text + line.ending;
    for (const auto& added : line.after) addLines(added);
  }
  for (const auto& [group, added] : blocks) {
    addLines("\n" + GroupNote(group));
    for (const auto& text : added) addLines(text);
  }
  if (!binds.empty()) {
    addLines("\n" + std::string(kBindNote));
    for (const auto& text : binds) addLines(text);
  }
  return out;
}

Status SaveSettings(const std::string& path, const Options& options, bool makeFolder) {
  const auto folder = PathOf(path).parent_path();
  if (makeFolder && !folder.empty()) {
    const std::string own = TextOf(folder);
    if (Status made = TheMachine().MakeFolder(own); !made && made.error().errnum != EEXIST) {
      const std::string what = "cannot make the settings folder " + ShownPath(own);
      if (made.error().errnum == ENOENT)
        return Error{what + ": the folder " + ShownPath(TextOf(folder.parent_path())) +
                     " does not exist"};
      return made.error().Of(what);
    }
  }
  std::optional<std::string> text;
  // A file that is there is updated; a device, a pipe or a new name takes
  // the whole text, as does an empty file.
  if (auto there = TheMachine().Stat(path); there && there->type == FileInfo::Type::kFile) {
    auto existing = ReadTextFile(path, kMaxSettingsBytes);
    if (!existing) return Error{"cannot read settings " + existing.message()};
    if (!existing->empty()) {
      // One that does not read as settings is left as it is, rather than
      // lose what the player wrote.
      Options check;
      if (Status reads = ParseSettingsText(*existing, path, &check); !reads)
        return Error{"cannot save the settings: " + reads.message()};
      text = UpdatedSettingsText(*existing, options, path);
    }
  }
  if (!text) text = NativeLines(SettingsText(options));
  return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
}

}  // namespace veltribo
