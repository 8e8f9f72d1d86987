#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_host.h"

namespace veltribo::testing {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out, err;
};

// A scratch folder with the four test images, and a way to run the real binary.
class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veltribo-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    FakeHost images;
    AddTestImages(images);
    for (const auto& [name, bytes] : images.files) WriteBytes("data/" + name, bytes);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
  RunResult Run(const std::string& args) const { return RunProgram(VELTRIBO_BINARY_DIR "/veltribo", args); }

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

  fs::path dir_;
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
      if (c == '\\') ++end;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[') ++depth;
    else if (c == ']') --depth;
    else if ((c == ',' || c == '}') && depth == 0) break;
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

}  // namespace veltribo::testing
