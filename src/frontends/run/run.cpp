#include "frontends/run/run.h"

#include <cstdlib>
#include <utility>

#include "formats/data_files.h"
#include "formats/key_names.h"
#include "formats/text.h"
#include "frontends/config/data_folder.h"
#include "frontends/config/exit_status.h"
#include "frontends/run/stop_signals.h"
#include "io/input_stream.h"
#include "io/output_check.h"
#include "io/path_text.h"
#include "platform/pass_rate.h"

namespace veltribo {

namespace {

// The run under way, for a library that ends the program with exit() (Xlib
// when its X server goes): the passes flown are still written.
Run* gLiveRun = nullptr;

void FinishOnExit() {
  if (Run* run = std::exchange(gLiveRun, nullptr)) ShowOutcome(run->Finish(), false);
}

// A fault in a data file's content ("dglf.ani: shorter than ..."), which, unlike
// one in opening it, does not say which folder the file was read from. The
// page has one copy of the data, its own: no folder to tell apart there.
bool InReadDataFile(const FatalError& fatal) {
#ifdef __EMSCRIPTEN__
  static_cast<void>(fatal);
  return false;
#endif
  for (const FaultLocation open : {fault_site::kImageOpen, fault_site::kSoundOpen})
    if (fatal.where.segment == open.segment && fatal.where.offset == open.offset) return false;
  for (const char* name : kDataFiles)
    if (fatal.detail.rfind(std::string(name) + ": ", 0) == 0) return true;
  return false;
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

Status Run::Prepare() {
  FindData();
  VELTRIBO_TRY(ReadKeyScript());
  VELTRIBO_TRY(CheckOutputs());
  VELTRIBO_TRY(OpenOutputs());
  static const bool atExit = std::atexit(FinishOnExit) == 0;
  if (atExit) gLiveRun = this;
  return {};
}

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
      VELTRIBO_TRY(reader.Feed({reinterpret_cast<const char*>(buffer.data()), *got}));
    }
    VELTRIBO_TRY_KEEP(script, reader.Finish());
    scriptSeed = script.seed;
    if (!options_.frames)
      for (KeyTrack::Cursor at(script.keys); auto key = at.Peek(); at.Next())
        if (key->key == keys::kEsc) {
          scriptEnds_ = true;
          break;
        }
    script_.emplace(std::move(script.keys));
  }
  if (options_.seed)
    game_.OverrideSeed(*options_.seed);
  else if (scriptSeed)
    game_.OverrideSeed(*scriptSeed);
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
    inputs.push_back(
        {std::string("the data file ") + name, dir.empty() ? name : TextOf(PathOf(dir) / name)});
  return veltribo::CheckOutputs(outputs, inputs);
}

Status Run::OpenOutputs() {
  VELTRIBO_TRY_KEEP(recorders, OpenRecorders(options_));
  recorders_ = std::move(recorders);
  fm::CardOptions card;
  card.oplLog = recorders_.oplLog->sink();
  card.wav = recorders_.wav->sink();
  // Unpaced, the recording still needs a pass rate: the game's usual one.
  card.fps = options_.fps > 0 ? options_.fps : kPassesPerSecond;
  card.volume = options_.volume.value_or(fm::kDefaultVolume);
  card.core = options_.chip;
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
  startedUp_ = true;
  Tell({0, game_, true});
  FlushStreams();
  if (options_.frames && *options_.frames == 0) Stop();
  return !ended_;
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
  // The pass that ends the game (Esc, or a fault) is told as one that did not
  // complete, and ends the run.
  bool completed = true;
  std::optional<FatalError> fatal;
  try {
    game_.RunPass();
  } catch (const ProgramEnd&) {
    completed = false;
  } catch (const FatalError& e) {
    completed = false;
    fatal = e;
  }
  card_.EndPass(pass);
  Tell({pass, game_, completed});
  if (!completed) {
    EndWith(std::move(fatal));
    return false;
  }
  pass_ = pass;
  FlushStreams();
  if (options_.frames && pass >= *options_.frames) Stop();
  return !ended_;
}

bool Run::hasOutputs() const {
  for (const std::string* file : {&options_.recordFile, &options_.traceFile, &options_.oplLogFile,
                                  &options_.wavFile, &options_.screenshotFile, &options_.gifFile})
    if (!file->empty()) return true;
  return false;
}

bool Run::streamsOutputs() const {
  for (const auto& r : recorders_.all)
    if (r->streams()) return true;
  return false;
}

void Run::Tell(const PassEnd& end) {
  for (auto& r : recorders_.all) r->AfterPass(end);
  for (auto* o : observers_) o->AfterPass(end);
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

void Run::FlushStreams() {
  bool failed = false;
  for (auto& r : recorders_.all) failed = !r->Flush() || failed;
  // An output that can no longer be written (its reader gone, the disk full)
  // ends the run here: Finish says why.
  if (failed) Stop();
}

Outcome Run::Finish() {
  if (gLiveRun == this) gLiveRun = nullptr;
  Outcome outcome;
  // A run that ends before its first pass (a fault while loading, a signal)
  // has nothing for the streams of passes: the old files stay as they were.
  // The screenshot still shows the screen it ended on (a fault's report).
  if (!stepped_ && !(startedUp_ && options_.frames == 0u)) {
    // Their failures do not matter: nothing of them is kept.
    static_cast<void>(card_.Close());
    for (auto& r : recorders_.all) r->Abandon();
  }
  if (Status recorded = card_.Close(); !recorded) {
    outcome.errors.push_back(recorded.error().Of("cannot write " + ShownPath(options_.wavFile)));
    recorders_.wav->Drop();  // the old file stays
  }
  for (auto& r : recorders_.all)
    if (Status completed = r->Complete(game_); !completed)
      outcome.errors.push_back(completed.error());
  {
    // Every output new or every one old: a second signal waits for the renames.
    StopSignalsHeld held;
    for (auto& r : recorders_.all)
      if (Status placed = r->Place(); !placed) outcome.errors.push_back(placed.error());
  }
  if (fatal_) {
    if (!fatal_->detail.empty()) {
      // A data folder from the settings file: where to mend it.
      const std::string from =
          options_.dataFrom.empty() ? "" : " (data = at " + options_.dataFrom + ")";
      const std::string in = InReadDataFile(*fatal_) ? host_.FolderNote() : "";
      outcome.notes.push_back(fatal_->detail + in + from);
    }
    if (!dataTried_.empty()) {
      std::string tried;
      // Each as every other message shows a name: its control bytes escaped.
      for (const auto& dir : dataTried_) tried += (tried.empty() ? "" : ", ") + ShownPath(dir);
      outcome.notes.push_back("no folder holds all five data files (looked in " + tried +
                              "); use --data DIR");
    }
  }
  outcome.fatal = fatal_;
  if (!outcome.errors.empty() || fatal_)
    outcome.status = kExitFatal;
  else
    outcome.status = signal_ != 0 ? 128 + signal_ : kExitOk;
  return outcome;
}

}  // namespace veltribo
