#include "frontends/run/recorders.h"

#include <cstdio>

#include "formats/key_names.h"
#include "formats/palette.h"
#include "frontends/trace/trace.h"
#include "io/image_outputs.h"

namespace veltribo {

Status FileRecorder::Open(const std::string& path) {
  if (path.empty()) return {};
  VELTRIBO_TRY_KEEP(opened, OutputFile::Open(path));
  file_.emplace(std::move(opened));
  return {};
}

bool FileRecorder::Flush() {
  if (!file_) return true;
  // A pipe's reader sees each pass as it ends; a file is only read once complete.
  if (!file_->seekable()) file_->Flush();
  return !file_->failed();
}

void FileRecorder::Complete(const Game& /*game*/, std::vector<std::string>& problems) {
  if (!file_) return;
  if (Status done = file_->Commit(); !done) problems.push_back(done.message());
  file_.reset();
}

namespace {

// --record: the seed start-up used, then every key the game read, as a key
// script that replays the flight.
class KeyRecorder : public FileRecorder {
 public:
  void AfterPass(const PassEnd& end) override {
    if (!file_) return;
    if (end.pass == 0) {
      char seed[64];
      std::snprintf(seed, sizeof seed, "seed %.17g\n", end.game.seedUsed());
      file_->Write(std::string("# veltribo key recording\n") + seed);
      return;
    }
    const std::string& key = end.game.state.lastKey;
    if (!key.empty()) file_->Write(std::to_string(end.pass) + " " + KeyName(key) + "\n");
  }
};

// --trace: the state after start-up and after every pass that ran to its end.
class TraceRecorder : public FileRecorder {
 public:
  void AfterPass(const PassEnd& end) override {
    if (!file_ || !end.completed) return;
    line_.clear();
    AppendTraceLine(line_, end.pass, end.game.state);
    file_->Write(line_);
  }

 private:
  std::string line_;  // kept from pass to pass, so that a line allocates nothing
};

// --gif: the screen after start-up and after every second pass.
class GifRecorder : public FileRecorder {
 public:
  Status Open(const std::string& path) {
    VELTRIBO_TRY(FileRecorder::Open(path));
    if (!file_) return {};
    if (Status started = gif_.Open(*file_, kScreenWidth, kScreenHeight, DefaultPalette()); !started)
      return Error{"cannot write " + path + ": " + started.message()};
    return {};
  }
  void AfterPass(const PassEnd& end) override {
    if (end.completed) gif_.AfterPass(end.pass, end.game.screen().pixels);
  }
  void Abandon() override {
    if (gif_.isOpen()) static_cast<void>(gif_.Close());  // nothing of it is kept
    FileRecorder::Abandon();
  }
  void Complete(const Game& game, std::vector<std::string>& problems) override {
    if (gif_.isOpen()) {
      if (Status recorded = gif_.Close(); !recorded) {
        problems.push_back("cannot write " + file_->path() + ": " + recorded.message());
        Drop();  // the old file stays
      }
    }
    FileRecorder::Complete(game, problems);
  }

 private:
  ScreenRecording gif_;
};

// --screenshot: the screen the run ended on, also when it flew no pass (the
// screen then shows the fault's report).
class ScreenshotRecorder : public Recorder {
 public:
  explicit ScreenshotRecorder(std::string path) : path_(std::move(path)) {}
  void Complete(const Game& game, std::vector<std::string>& problems) override {
    if (path_.empty()) return;
    if (Status shot = WriteScreenshot(path_, game.screen()); !shot)
      problems.push_back(shot.message());
  }

 private:
  std::string path_;
};

}  // namespace

Result<Recorders> OpenRecorders(const Options& options) {
  Recorders r;
  auto add = [&](auto recorder) {
    auto* raw = recorder.get();
    r.all.push_back(std::move(recorder));
    return raw;
  };
  auto* record = add(std::make_unique<KeyRecorder>());
  auto* trace = add(std::make_unique<TraceRecorder>());
  r.oplLog = add(std::make_unique<FileRecorder>());
  r.wav = add(std::make_unique<FileRecorder>());
  auto* gif = add(std::make_unique<GifRecorder>());
  add(std::make_unique<ScreenshotRecorder>(options.screenshotFile));
  VELTRIBO_TRY(record->Open(options.recordFile));
  VELTRIBO_TRY(trace->Open(options.traceFile));
  VELTRIBO_TRY(r.oplLog->Open(options.oplLogFile));
  VELTRIBO_TRY(r.wav->Open(options.wavFile));
  VELTRIBO_TRY(gif->Open(options.gifFile));
  return r;
}

}  // namespace veltribo
