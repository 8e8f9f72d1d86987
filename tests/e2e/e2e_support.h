#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "support/fake_host.h"
#include "support/scratch_folder.h"

namespace veltribo::testing {

namespace fs = std::filesystem;

// The program the tests run: this build's own, or the one VELTRIBO_PROGRAM
// names (scripts/windows --test names the Windows build under Wine).
inline std::string Program() {
  const char* other = std::getenv("VELTRIBO_PROGRAM");
  return other && *other ? other : VELTRIBO_BINARY_DIR "/veltribo";
}

// Whether that program is the Windows build (VELTRIBO_PROGRAM_IS_WINDOWS=1).
inline bool ForWindows() {
  const char* windows = std::getenv("VELTRIBO_PROGRAM_IS_WINDOWS");
  return windows && std::string(windows) == "1";
}

// A message as the program under test words it: the Windows build gives
// the system's own reasons (FormatMessageW's, here Wine's) where the POSIX
// build gives the C library's.
inline std::string Worded(std::string text) {
  if (!ForWindows()) return text;
  static const std::pair<const char*, const char*> kWindowsWords[] = {
      {"No such file or directory", "File not found"},
      {"Permission denied", "Access denied"},
      {"Broken pipe", "Pipe not connected"},
  };
  for (const auto& [posix, windows] : kWindowsWords)
    if (const auto at = text.find(posix); at != std::string::npos)
      text.replace(at, std::string(posix).size(), windows);
  return text;
}

// An absolute name as the program under test writes it: under Wine, the
// Windows build sees the Linux tree as drive Z:.
inline std::string ProgramsName(const fs::path& path) {
  if (!ForWindows()) return path.string();
  std::string name = "Z:" + path.string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// Skips a test that cannot apply to the Windows build, saying why.
#define VELTRIBO_NOT_ON_WINDOWS(why) \
  if (::veltribo::testing::ForWindows()) GTEST_SKIP() << "not on Windows: " << (why)

struct RunResult {
  int status = -1;
  std::string out, err;
};

// A scratch folder with the four test images, and a way to run the real binary.
class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game never finds the data of the player running the tests.
    ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    fs::create_directories(dir_ / "data");
    FakeHost images;
    AddTestImages(images);
    for (const auto& [name, bytes] : images.files) WriteBytes("data/" + name, bytes);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(name));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // Runs the game in the scratch folder with standard input from /dev/null.
  RunResult Run(const std::string& args) const { return RunProgram(Program(), args); }

  // Runs `program` in the scratch folder's sub-folder `where`.
  RunResult RunProgram(const std::string& program, const std::string& args,
                       const std::string& where = ".") const {
    const std::string cmd = "cd '" + (dir_ / where).string() + "' && '" + program + "' " + args +
                            " </dev/null >'" + Path("stdout.txt").string() + "' 2>'" +
                            Path("stderr.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText("stdout.txt");
    r.err = ReadText("stderr.txt");
    fs::remove(Path("stdout.txt"));
    fs::remove(Path("stderr.txt"));
    return r;
  }

  ScratchFolder scratch_{"veltribo-e2e"};
  const fs::path& dir_ = scratch_.path();
};

// The text of a JSON field's value in a trace line ("name":VALUE).
inline std::string Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = line.find(key);
  if (at == std::string::npos) return "<missing " + name + ">";
  auto start = at + key.size();
  int depth = 0;
  bool inString = false;
  auto end = start;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (inString) {
      if (c == '\\')
        ++end;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[')
      ++depth;
    else if (c == ']')
      --depth;
    else if ((c == ',' || c == '}') && depth == 0)
      break;
  }
  return line.substr(start, end - start);
}

inline std::vector<double> NumberArray(const std::string& text) {
  std::vector<double> out;
  std::string body = text.substr(1, text.size() - 2);
  std::istringstream in(body);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stod(item));
  return out;
}

// The text of a JSON string as the trace writes it (\" \\ and \u00XX for bytes).
inline std::string JsonString(const std::string& text) {
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (text[++i] == 'u') {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The state a trace line holds, each single exactly as it was (nine digits
// give a float back, null a value that was not finite); what the trace leaves
// out (the images) stays zero.
inline GameState StateFromTrace(const std::string& line) {
  GameState s;
  auto single = [](const std::string& t) {
    return t == "null" ? std::nanf("") : std::strtof(t.c_str(), nullptr);
  };
  auto number = [&](const char* name, float& v) { v = single(Field(line, name)); };
  auto numbers = [&](const char* name, auto& array) {
    const std::string text = Field(line, name);
    std::istringstream in(text.substr(1, text.size() - 2));
    std::size_t i = 0;
    for (std::string item; std::getline(in, item, ',') && i < array.size();)
      array[i++] = single(item);
  };
  auto strings = [&](const char* name, auto& array) {
    const std::string text = Field(line, name);
    std::size_t i = 0;
    for (std::size_t at = 1; at < text.size() && i < array.size();) {
      std::size_t end = at + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      array[i++] = JsonString(text.substr(at, end + 1 - at));
      at = end + 2;  // past the closing quote and the comma
    }
  };
  strings("oplChannelRegs", s.oplChannelRegs);
  strings("sfxLines", s.sfxLines);
  number("sfxSelect", s.sfxSelect);
  s.sfxChannel = static_cast<std::int16_t>(std::stoi(Field(line, "sfxChannel")));
  s.lastKey = JsonString(Field(line, "lastKey"));
  const std::pair<const char*, float*> singles[] = {{"shipHeading", &s.shipHeading},
                                                    {"thrustNorth", &s.thrustNorth},
                                                    {"thrustEast", &s.thrustEast},
                                                    {"thrustSouth", &s.thrustSouth},
                                                    {"thrustWest", &s.thrustWest},
                                                    {"throttle", &s.throttle},
                                                    {"starCount", &s.starCount},
                                                    {"fieldHalfSize", &s.fieldHalfSize},
                                                    {"shipX", &s.shipX},
                                                    {"shipY", &s.shipY},
                                                    {"energy", &s.energy},
                                                    {"shotCount", &s.shotCount},
                                                    {"shotCursor", &s.shotCursor},
                                                    {"puffSlots", &s.puffSlots},
                                                    {"puffCount", &s.puffCount},
                                                    {"foeX", &s.foeX},
                                                    {"foeY", &s.foeY},
                                                    {"foeHeading", &s.foeHeading},
                                                    {"foeThrustNorth", &s.foeThrustNorth},
                                                    {"foeThrustEast", &s.foeThrustEast},
                                                    {"foeThrustSouth", &s.foeThrustSouth},
                                                    {"foeThrustWest", &s.foeThrustWest},
                                                    {"foeClock", &s.foeClock},
                                                    {"foeMode", &s.foeMode},
                                                    {"foeTurnClock", &s.foeTurnClock}};
  for (const auto& [name, v] : singles) number(name, *v);
  numbers("starX", s.starX);
  numbers("starY", s.starY);
  numbers("shotX", s.shotX);
  numbers("shotY", s.shotY);
  numbers("shotHeading", s.shotHeading);
  numbers("puffX", s.puffX);
  numbers("puffY", s.puffY);
  numbers("puffHeading", s.puffHeading);
  numbers("puffAge", s.puffAge);
  return s;
}

}  // namespace veltribo::testing
