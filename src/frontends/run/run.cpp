#include "frontends/run/run.h"

#include <cerrno>
#include <cstring>

#include "formats/palette.h"
#include "frontends/run/data_folder.h"
#include "frontends/run/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/screenshot.h"
#include "frontends/run/text_file.h"
#include "frontends/run/trace.h"
#include "platform/pass_rate.h"

namespace veltribo {

Run::Run(const Options& options) : options_(options), host_(options.dataDir, card_), game_(host_) {}

Run::~Run() {
  if (record_) std::fclose(record_);
  if (trace_) std::fclose(trace_);
}

void Run::FindData() {
  if (!options_.dataDir.empty()) return;
  DataFolder found = FindDataFolder(ProgramDir());
  host_.SetDataDir(found.dir);
  dataTried_ = std::move(found.tried);
}

bool Run::Prepare() {
  FindData();
  auto problem = ReadKeyScript();
  if (!problem) problem = OpenOutputs();
  if (problem) std::fprintf(stderr, "veltribo: %s\n", problem->c_str());
  return !problem;
}

std::optional<std::string> Run::ReadKeyScript() {
  std::optional<double> scriptSeed;
  if (!options_.keysFile.empty()) {
    std::string error;
    auto text = ReadTextFile(options_.keysFile, &error);
    if (!text) return "cannot read key script " + error;
    auto parsed = ParseKeyScript(*text, options_.keysFile);
    if (auto* e = std::get_if<KeyScriptError>(&parsed)) return e->message;
    auto& script = std::get<KeyScript>(parsed);
    scriptSeed = script.seed;
    script_.emplace(std::move(script.keys));
  }
  if (options_.seed) game_.OverrideSeed(*options_.seed);
  else if (scriptSeed) game_.OverrideSeed(*scriptSeed);
  return std::nullopt;
}

std::optional<std::string> Run::OpenOutputs() {
  auto open = [](const std::string& path, std::FILE*& f) -> std::optional<std::string> {
    if (path.empty()) return std::nullopt;
    f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    return std::nullopt;
  };
  if (auto e = open(options_.recordFile, record_)) return e;
  if (auto e = open(options_.traceFile, trace_)) return e;
  std::string error;
  if (!options_.gifFile.empty() &&
      !gif_.Open(options_.gifFile, kScreenWidth, kScreenHeight, DefaultPalette(), &error))
    return error;
  fm::CardOptions card;
  card.oplLogFile = options_.oplLogFile;
  card.wavFile = options_.wavFile;
  // Unpaced, the recording still needs a pass rate: the game's usual one.
  card.fps = options_.fps > 0 ? options_.fps : kPassesPerSecond;
  card.volume = options_.volume.value_or(fm::kDefaultVolume);
  if (!card_.Open(card, &error)) return error;
  return std::nullopt;
}

bool Run::Start() {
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

void Run::AfterPass(std::uint64_t pass) {
  Record(pass, game_.state.lastKey);
  card_.EndPass(pass);
  for (auto* o : observers_) o->AfterPass(pass, game_.screen());
}

bool Run::Step() {
  if (ended_) return false;
  const std::uint64_t pass = pass_ + 1;
  if (script_) script_->KeysFor(pass, [&](const std::string& key) { keyboard().Push(key); });
  card_.BeginPass(pass);
  for (auto* o : observers_) o->BeforePass(pass);
  try {
    game_.RunPass();
  } catch (const ProgramEnd&) {
    AfterPass(pass);
    EndWith(std::nullopt);
    return false;
  } catch (const FatalError& e) {
    AfterPass(pass);
    EndWith(e);
    return false;
  }
  AfterPass(pass);
  pass_ = pass;
  Trace(pass);
  gif_.AfterPass(pass, game_.screen().pixels);
  if (options_.frames && pass >= *options_.frames) Stop();
  return !ended_;
}

void Run::Stop() {
  if (ended_) return;
  // As Esc: the screen goes back to text mode and the program ends normally.
  try {
    game_.services().EndProgram();
  } catch (const ProgramEnd&) {
  }
  EndWith(std::nullopt);
}

void Run::EndWith(std::optional<FatalError> fatal) {
  ended_ = true;
  fatal_ = std::move(fatal);
  if (record_) std::fflush(record_);
  if (trace_) std::fflush(trace_);
}

void Run::Record(std::uint64_t pass, const std::string& key) {
  if (!record_ || key.empty()) return;
  std::fprintf(record_, "%llu %s\n", static_cast<unsigned long long>(pass), KeyName(key).c_str());
}

void Run::Trace(std::uint64_t pass) {
  if (!trace_) return;
  const std::string line = TraceLine(pass, game_.state);
  std::fwrite(line.data(), 1, line.size(), trace_);
}

int Run::Finish(Report report) {
  int status = fatal_ ? kExitFatal : kExitOk;
  std::string problem;
  auto closeChecked = [&](std::FILE*& f, const std::string& path) {
    if (!f) return;
    const bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad) {
      problem += "cannot write " + path + "\n";
      status = kExitFatal;
    }
    f = nullptr;
  };
  closeChecked(record_, options_.recordFile);
  closeChecked(trace_, options_.traceFile);
  if (gif_.isOpen()) {
    std::string error;
    if (!gif_.Close(&error)) {
      problem += error + "\n";
      status = kExitFatal;
    }
  }
  if (!options_.screenshotFile.empty()) {
    std::string error;
    if (!WriteScreenshot(options_.screenshotFile, game_.screen(), &error)) {
      problem += "cannot write screenshot " + error + "\n";
      status = kExitFatal;
    }
  }
  if (!card_.Close(&problem)) status = kExitFatal;
  if (fatal_) {
    if (!fatal_->detail.empty()) std::fprintf(stderr, "veltribo: %s\n", fatal_->detail.c_str());
    if (!dataTried_.empty()) {
      std::string tried;
      for (const auto& dir : dataTried_) tried += (tried.empty() ? "" : ", ") + dir;
      std::fprintf(stderr, "veltribo: no folder holds all five data files (looked in %s); use --data DIR\n",
                   tried.c_str());
    }
    PrintFatalReport(*fatal_, report == Report::kConsole && ConsoleIsInteractive());
  }
  if (!problem.empty()) std::fprintf(stderr, "veltribo: %s", problem.c_str());
  return status;
}

}  // namespace veltribo
