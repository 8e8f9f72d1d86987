#include "frontends/run/run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "formats/palette.h"
#include "frontends/run/data_folder.h"
#include "frontends/run/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/stop_signals.h"
#include "frontends/run/trace.h"
#include "io/image_outputs.h"
#include "io/input_stream.h"
#include "io/output_check.h"
#include "platform/pass_rate.h"

namespace veltribo {

namespace {

// The run under way, for a library that ends the program with exit() (Xlib
// when its X server goes): the passes flown are still written.
Run* gLiveRun = nullptr;

void FinishOnExit() {
  if (Run* run = std::exchange(gLiveRun, nullptr)) run->Finish(Run::Report::kPrintOnly);
}

}  // namespace

Run::Run(const Options& options) : options_(options), host_(options.dataDir, card_), game_(host_) {}

Run::~Run() {
  if (gLiveRun == this) gLiveRun = nullptr;
}

void Run::FindData() {
  if (!options_.dataDir.empty()) return;
  DataFolder found = FindDataFolder(ProgramDir(), PlayerDataDir());
  host_.SetDataDir(found.dir);
  dataTried_ = std::move(found.tried);
}

bool Run::Prepare() {
  FindData();
  Status ready = ReadKeyScript();
  if (ready) ready = CheckOutputs();
  if (ready) ready = OpenOutputs();
  if (!ready) {
    // A signal while waiting for an input is no fault of the command line.
    if (StopSignal() != 0) return false;
    std::fprintf(stderr, "veltribo: %s\n", ready.message().c_str());
    return false;
  }
  static const bool atExit = std::atexit(FinishOnExit) == 0;
  if (atExit) gLiveRun = this;
  return true;
}

int Run::RefusedStatus() const { return StopSignal() != 0 ? 128 + StopSignal() : kExitUsage; }

Status Run::ReadKeyScript() {
  std::optional<double> scriptSeed;
  if (!options_.keysFile.empty()) {
    auto in = InputStream::Open(options_.keysFile);
    if (!in) return Error{"cannot read key script " + in.message()};
    KeyScriptReader reader(options_.keysFile);
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
      auto got = in->Read(buffer);
      if (!got) return Error{"cannot read key script " + got.message()};
      if (*got == 0) break;
      if (auto fed = reader.Feed({reinterpret_cast<const char*>(buffer.data()), *got}); !fed)
        return fed;
    }
    auto script = reader.Finish();
    if (!script) return script.error();
    scriptSeed = script->seed;
    script_.emplace(std::move(script->keys));
  }
  if (options_.seed) game_.OverrideSeed(*options_.seed);
  else if (scriptSeed) game_.OverrideSeed(*scriptSeed);
  return {};
}

Status Run::CheckOutputs() const {
  const NamedFile outputs[] = {
      {"--record", options_.recordFile},         {"--trace", options_.traceFile},
      {"--opl-log", options_.oplLogFile},        {"--wav", options_.wavFile},
      {"--screenshot", options_.screenshotFile}, {"--gif", options_.gifFile},
  };
  std::vector<NamedFile> inputs{{"the key script", options_.keysFile},
                                {"the settings file", options_.configFile}};
  const std::string& dir = host_.dataDir();
  for (const char* name : kDataFiles)
    inputs.push_back({std::string("the data file ") + name, dir.empty() ? name : dir + "/" + name});
  return veltribo::CheckOutputs(outputs, inputs);
}

Status Run::OpenOutputs() {
  auto open = [](const std::string& path, std::optional<OutputFile>& out) -> Status {
    if (path.empty()) return {};
    auto opened = OutputFile::Open(path);
    if (!opened) return opened.error();
    out.emplace(std::move(*opened));
    return {};
  };
  for (auto [path, out] : {std::pair{&options_.recordFile, &record_},
                           {&options_.traceFile, &trace_},
                           {&options_.oplLogFile, &oplLog_},
                           {&options_.wavFile, &wav_},
                           {&options_.gifFile, &gifFile_}})
    if (Status opened = open(*path, *out); !opened) return opened;
  if (gifFile_) {
    if (Status started = gif_.Open(*gifFile_, kScreenWidth, kScreenHeight, DefaultPalette());
        !started)
      return Error{"cannot write " + options_.gifFile + ": " + started.message()};
  }
  fm::CardOptions card;
  card.oplLog = oplLog_ ? &*oplLog_ : nullptr;
  card.wav = wav_ ? &*wav_ : nullptr;
  // Unpaced, the recording still needs a pass rate: the game's usual one.
  card.fps = options_.fps > 0 ? options_.fps : kPassesPerSecond;
  card.volume = options_.volume.value_or(fm::kDefaultVolume);
  card_.Open(card);
  return {};
}

bool Run::Start() {
  try {
    game_.StartUp();
  } catch (const FatalError& e) {
    EndWith(e);
    return false;
  }
  if (record_) {
    char seed[64];
    std::snprintf(seed, sizeof seed, "seed %.17g\n", game_.seedUsed());
    record_->Write(std::string("# veltribo key recording\n") + seed);
  }
  startedUp_ = true;
  Trace(0);
  gif_.AfterPass(0, game_.screen().pixels);
  FlushStreams();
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
  if (StopSignal() != 0) {
    // As Esc, between two passes: every output ends complete.
    Stop();
    return false;
  }
  const std::uint64_t pass = pass_ + 1;
  stepped_ = true;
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
  FlushStreams();
  if (options_.frames && pass >= *options_.frames) Stop();
  return !ended_;
}

void Run::Stop() {
  if (ended_) return;
  if (signal_ == 0) signal_ = StopSignal();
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
}

void Run::Record(std::uint64_t pass, const std::string& key) {
  if (!record_ || key.empty()) return;
  record_->Write(std::to_string(pass) + " " + KeyName(key) + "\n");
}

void Run::Trace(std::uint64_t pass) {
  if (!trace_) return;
  traceLine_.clear();
  AppendTraceLine(traceLine_, pass, game_.state);
  trace_->Write(traceLine_);
}

void Run::FlushStreams() {
  // A pipe's reader sees each pass as it ends; a file is only read once complete.
  bool failed = false;
  for (auto* out : {&record_, &trace_, &oplLog_, &wav_, &gifFile_}) {
    if (!*out) continue;
    if (!(*out)->seekable()) (*out)->Flush();
    failed = failed || (*out)->failed();
  }
  // An output that can no longer be written (its reader gone, the disk full)
  // ends the run here: Finish says why.
  if (failed) Stop();
}

void Run::Commit(std::optional<OutputFile>& out, std::string& problem) {
  if (!out) return;
  if (Status done = out->Commit(); !done) problem += done.message() + "\n";
  out.reset();
}

int Run::Finish(Report report) {
  if (gLiveRun == this) gLiveRun = nullptr;
  std::string problem;
  // A run that ends before its first pass (a fault while loading, a signal)
  // has nothing for the streams of passes: the old files stay as they were.
  // The screenshot still shows the screen it ended on (a fault's report).
  if (!stepped_ && !(startedUp_ && options_.frames == 0u)) {
    // Their failures do not matter: nothing of them is kept.
    static_cast<void>(card_.Close());
    if (gif_.isOpen()) static_cast<void>(gif_.Close());
    for (auto* out : {&record_, &trace_, &oplLog_, &wav_, &gifFile_}) out->reset();
  }
  if (Status recorded = card_.Close(); !recorded) {
    problem += "cannot write " + options_.wavFile + ": " + recorded.message() + "\n";
    wav_.reset();  // abandoned: the old file stays
  }
  Commit(record_, problem);
  Commit(trace_, problem);
  Commit(oplLog_, problem);
  Commit(wav_, problem);
  if (gif_.isOpen()) {
    if (Status recorded = gif_.Close(); !recorded) {
      problem += "cannot write " + options_.gifFile + ": " + recorded.message() + "\n";
      gifFile_.reset();
    }
  }
  Commit(gifFile_, problem);
  if (!options_.screenshotFile.empty()) {
    if (Status shot = WriteScreenshot(options_.screenshotFile, game_.screen()); !shot)
      problem += shot.message() + "\n";
  }
  return Conclude(report, problem);
}

int Run::Conclude(Report report, const std::string& problem) {
  if (fatal_) {
    if (!fatal_->detail.empty()) {
      // A data folder from the settings file: where to mend it.
      const std::string from =
          options_.dataFrom.empty() ? "" : " (data = at " + options_.dataFrom + ")";
      std::fprintf(stderr, "veltribo: %s%s\n", fatal_->detail.c_str(), from.c_str());
    }
    if (!dataTried_.empty()) {
      std::string tried;
      for (const auto& dir : dataTried_) tried += (tried.empty() ? "" : ", ") + dir;
      std::fprintf(stderr, "veltribo: no folder holds all five data files (looked in %s); use --data DIR\n",
                   tried.c_str());
    }
    PrintFatalReport(*fatal_, report == Report::kConsole && ConsoleIsInteractive());
  }
  // One line for each output that failed, each under the program's name.
  for (std::size_t at = 0, nl; (nl = problem.find('\n', at)) != std::string::npos; at = nl + 1)
    std::fprintf(stderr, "veltribo: %.*s\n", static_cast<int>(nl - at), problem.c_str() + at);
  if (!problem.empty() || fatal_) return kExitFatal;
  return signal_ != 0 ? 128 + signal_ : kExitOk;
}

}  // namespace veltribo
