#include "frontends/common/runner.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "frontends/common/screenshot.h"
#include "frontends/common/trace.h"
#include "platform/palette.h"

namespace veltribo {

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  // A folder opens but cannot be read: that is an error, never an empty file.
  const int readError = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (readError) {
    *error = path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  return text;
}

GameRunner::GameRunner(const Options& options, DesktopHost& host)
    : options_(options), game_(host) {}

GameRunner::~GameRunner() {
  if (record_) std::fclose(record_);
  if (trace_) std::fclose(trace_);
}

std::optional<std::string> GameRunner::Prepare() {
  if (!options_.keysFile.empty()) {
    std::string error;
    auto text = ReadTextFile(options_.keysFile, &error);
    if (!text) return "cannot read key script " + error;
    auto parsed = ParseKeyScript(*text, options_.keysFile);
    if (auto* e = std::get_if<KeyScriptError>(&parsed)) return e->message;
    auto& script = std::get<KeyScript>(parsed);
    scriptSeed_ = script.seed;
    script_.emplace(std::move(script.keys));
  }
  if (options_.seed) game_.OverrideSeed(*options_.seed);
  else if (scriptSeed_) game_.OverrideSeed(*scriptSeed_);

  auto open = [](const std::string& path, std::FILE*& f) -> std::optional<std::string> {
    if (path.empty()) return std::nullopt;
    f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    return std::nullopt;
  };
  if (auto e = open(options_.recordFile, record_)) return e;
  if (auto e = open(options_.traceFile, trace_)) return e;
  if (!options_.gifFile.empty()) {
    std::string error;
    if (!gif_.Open(options_.gifFile, kScreenWidth, kScreenHeight, DefaultPalette(), &error))
      return error;
  }
  return std::nullopt;
}

bool GameRunner::Start() {
  try {
    game_.StartUp();
  } catch (const FatalError& e) {
    EndWith(e);
    return false;
  }
  if (record_) {
    std::fprintf(record_, "# veltribo key recording\nseed %.17g\n", game_.seedUsed());
    std::fflush(record_);
  }
  Trace(0);
  gif_.AfterPass(0, game_.screen().pixels);
  if (options_.frames && *options_.frames == 0) Stop();
  return !ended_;
}

bool GameRunner::Step() {
  if (ended_) return false;
  const std::uint64_t pass = pass_ + 1;
  if (script_) script_->KeysFor(pass, [&](const std::string& key) { keyboard().Push(key); });
  for (auto* o : observers_) o->BeforePass(pass);
  try {
    game_.RunPass();
  } catch (const ProgramEnd&) {
    Record(pass, game_.state.lastKey);
    for (auto* o : observers_) o->AfterPass(pass);
    EndWith(std::nullopt);
    return false;
  } catch (const FatalError& e) {
    Record(pass, game_.state.lastKey);
    for (auto* o : observers_) o->AfterPass(pass);
    EndWith(e);
    return false;
  }
  Record(pass, game_.state.lastKey);
  for (auto* o : observers_) o->AfterPass(pass);
  pass_ = pass;
  Trace(pass);
  gif_.AfterPass(pass, game_.screen().pixels);
  if (options_.frames && pass >= *options_.frames) Stop();
  return !ended_;
}

void GameRunner::Stop() {
  if (ended_) return;
  // As Esc: the screen goes back to text mode and the program ends normally.
  try {
    game_.services().EndProgram();
  } catch (const ProgramEnd&) {
  }
  EndWith(std::nullopt);
}

void GameRunner::EndWith(std::optional<FatalError> fatal) {
  ended_ = true;
  fatal_ = std::move(fatal);
  if (record_) std::fflush(record_);
  if (trace_) std::fflush(trace_);
}

void GameRunner::Record(std::uint64_t pass, const std::string& key) {
  if (!record_ || key.empty()) return;
  std::fprintf(record_, "%llu %s\n", static_cast<unsigned long long>(pass), KeyName(key).c_str());
}

void GameRunner::Trace(std::uint64_t pass) {
  if (!trace_) return;
  const std::string line = TraceLine(pass, game_.state);
  std::fwrite(line.data(), 1, line.size(), trace_);
}

int GameRunner::Finish(std::string* problem) {
  int status = fatal_ ? kExitFatal : kExitOk;
  auto closeChecked = [&](std::FILE*& f, const std::string& path) {
    if (!f) return;
    const bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad) {
      *problem += "cannot write " + path + "\n";
      status = kExitFatal;
    }
    f = nullptr;
  };
  closeChecked(record_, options_.recordFile);
  closeChecked(trace_, options_.traceFile);
  if (gif_.isOpen()) {
    std::string error;
    if (!gif_.Close(&error)) {
      *problem += error + "\n";
      status = kExitFatal;
    }
  }
  if (!options_.screenshotFile.empty()) {
    std::string error;
    if (!WriteScreenshot(options_.screenshotFile, game_.screen(), &error)) {
      *problem += "cannot write screenshot " + error + "\n";
      status = kExitFatal;
    }
  }
  return status;
}

bool ConsoleIsInteractive() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

void PrintFatalReport(const FatalError& error, bool waitForKey) {
  std::fputs(FatalErrorReportText(error).c_str(), stdout);
  if (!waitForKey) {
    std::fflush(stdout);
    return;
  }
  std::fputs("\nHit any key to return to system", stdout);
  std::fflush(stdout);
  termios saved{};
  const bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  // A short pause, then keys typed before the report are dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  char c;
  while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
  }
  if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

}  // namespace veltribo
