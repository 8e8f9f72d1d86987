#include "frontends/run/recorders.h"

#include <cstdio>

#include "formats/key_names.h"
#include "formats/key_script.h"
#include "formats/palette.h"
#include "formats/text.h"
#include "frontends/trace/trace.h"
#include "io/image_outputs.h"

namespace veltribo {

Status FileRecorder::Open(const Options& options) {
  const std::string& path = options.*option_;
  if (path.empty()) return {};
  VELTRIBO_TRY_KEEP(opened, OutputFile::Open(path));
  file_.emplace(std::move(opened));
  return {};
}

Status FileRecorder::Flush() {
  if (!file_) return {};
  // A pipe's reader sees each pass as it ends; a file is only read once complete.
  if (!file_->seekable()) file_->Flush();
  return file_->status();
}

Status FileRecorder::Complete(const Game& /*game*/) {
  if (!file_) return {};
  Status done = file_->Seal();
  if (!done) file_.reset();
  return done;
}

Status FileRecorder::Place() {
  if (!file_) return {};
  Status done = file_->Commit();
  file_.reset();
  return done;
}

std::string KeyRecordText::After(const PassEnd& end) {
  last_ = end.pass;
  completed_ = end.completed;
  if (end.pass == 0) {
    char seed[64];
    std::snprintf(seed, sizeof seed, "seed %.17g\n", end.game.seedUsed());
    return std::string(kRecordingHeader) + "\n" + seed;
  }
  const std::string& key = end.game.state.lastKey;
  escaped_ = key == keys::kEsc;
  return key.empty() ? std::string() : std::to_string(end.pass) + " " + KeyName(key) + "\n";
}

std::string KeyRecordText::End() const {
  // Ended from outside (a closed window, a signal, an output that failed)
  // or by a fault: Esc where the flight ended, so that the record replays
  // to the same trace and stops there. Each pass reads one key first, so
  // Esc in the pass after the last ends the replay before it changes
  // anything. --frames is a bound of the run, not the flight's end: the
  // record replays the same with the same --frames, as it always has.
  const bool byItself = completed_ ? frames_ && last_ == *frames_ : escaped_;
  if (byItself) return {};
  return std::to_string(completed_ ? last_ + 1 : last_) + " " + KeyName(keys::kEsc) + "\n";
}

namespace {

// --record: the flight's keys as KeyRecordText writes them.
class KeyRecorder : public FileRecorder {
 public:
  KeyRecorder() : FileRecorder(&Options::recordFile) {}
  Status Open(const Options& options) override {
    text_.emplace(options.frames);
    return FileRecorder::Open(options);
  }
  void AfterPass(const PassEnd& end) override {
    if (file_) file_->Write(text_->After(end));
  }
  Status Complete(const Game& game) override {
    if (file_) file_->Write(text_->End());
    return FileRecorder::Complete(game);
  }

 private:
  std::optional<KeyRecordText> text_;
};

// --trace: the state after start-up and after every pass that ran to its end.
class TraceRecorder : public FileRecorder {
 public:
  TraceRecorder() : FileRecorder(&Options::traceFile) {}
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
  GifRecorder() : FileRecorder(&Options::gifFile) {}
  Status Open(const Options& options) override {
    VELTRIBO_TRY(FileRecorder::Open(options));
    if (!file_) return {};
    if (Status started = gif_.Open(*file_, kScreenWidth, kScreenHeight, DefaultPalette()); !started)
      return started.error().Of("cannot write " + ShownPath(options.gifFile));
    return {};
  }
  void AfterPass(const PassEnd& end) override {
    if (end.completed) gif_.AfterPass(end.pass, end.game.screen().pixels);
  }
  void Abandon() override {
    if (gif_.isOpen()) static_cast<void>(gif_.Close());  // nothing of it is kept
    FileRecorder::Abandon();
  }
  Status Complete(const Game& game) override {
    if (gif_.isOpen()) {
      if (Status recorded = gif_.Close(); !recorded) {
        const Error error = recorded.error().Of("cannot write " + ShownPath(file_->path()));
        Drop();  // the old file stays
        return error;
      }
    }
    return FileRecorder::Complete(game);
  }

 private:
  ScreenRecording gif_;
};

// --screenshot: the screen the run ended on, also when it flew no pass (the
// screen then shows the fault's report).
class ScreenshotRecorder : public FileRecorder {
 public:
  ScreenshotRecorder() : FileRecorder(&Options::screenshotFile) {}
  // Written only at the end, as one file: checked with the others before the run.
  Status Open(const Options& options) override {
    path_ = options.screenshotFile;
    return {};
  }
  Status Complete(const Game& game) override {
    if (path_.empty()) return {};
    auto encoded = EncodeScreenshot(game.screen());
    if (!encoded) return Error{"cannot write " + ShownPath(path_) + ": " + encoded.message()};
    VELTRIBO_TRY_KEEP(out, OutputFile::Open(path_));
    out.Write(*encoded);
    file_.emplace(std::move(out));
    return FileRecorder::Complete(game);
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
  add(std::make_unique<KeyRecorder>());
  add(std::make_unique<TraceRecorder>());
  r.oplLog = add(std::make_unique<FileRecorder>(&Options::oplLogFile));
  r.wav = add(std::make_unique<FileRecorder>(&Options::wavFile));
  add(std::make_unique<GifRecorder>());
  add(std::make_unique<ScreenshotRecorder>());
  for (auto& recorder : r.all) VELTRIBO_TRY(recorder->Open(options));
  return r;
}

}  // namespace veltribo
