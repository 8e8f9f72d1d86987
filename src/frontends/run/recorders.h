#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/config/options.h"
#include "frontends/run/pass_observer.h"
#include "io/output_file.h"
#include "platform/byte_sink.h"

namespace veltribo {

// An output a run makes of its passes. Every one is opened before the game
// starts, told about each pass, flushed between passes and completed at the
// end, in the same way; each step that can fail answers its Error.
class Recorder : public PassObserver {
 public:
  // Checks and opens the output named in the options (nothing when none is).
  virtual Status Open(const Options& options) = 0;
  // Pushes what is written to a stream, so that its reader sees each pass as
  // it ends. An error once the output can no longer be written.
  virtual Status Flush() { return {}; }
  // The run flew no pass: nothing of it is kept, and the old file stays.
  // Still, a write that failed is an error for Complete to report.
  virtual void Abandon() {}
  // Completes the output after the last pass, all but taking the old file's
  // place: written, synced and closed.
  virtual Status Complete(const Game& game) = 0;
  // Puts the completed output in the old one's place: one quick step, taken
  // by every output together once all are complete.
  virtual Status Place() { return {}; }
  // Whether it streams: what it wrote is read at once and cannot be taken back.
  virtual bool streams() const { return false; }
};

// The text of a record of a flight's keys (--record, a kept flight): the
// seed start-up used, then every key the game read, as a key script that
// replays the flight; and the flight's end, as Esc there.
class KeyRecordText {
 public:
  explicit KeyRecordText(std::optional<std::uint64_t> frames) : frames_(frames) {}
  // The lines a pass adds.
  std::string After(const PassEnd& end);
  // The line that ends the record after the last pass told ("" when the
  // flight ended by itself).
  std::string End() const;
  std::uint64_t lastPass() const { return last_; }

 private:
  std::optional<std::uint64_t> frames_;
  std::uint64_t last_ = 0;  // the last pass told
  bool completed_ = true;   // ... ran to its end
  bool escaped_ = false;    // ... read Esc
};

// A recorder writing one file: --record, --trace, --opl-log, --wav, --gif,
// --screenshot, named by the options' member `file`.
class FileRecorder : public Recorder {
 public:
  explicit FileRecorder(std::string Options::*file) : option_(file) {}
  Status Open(const Options& options) override;
  Status Flush() override;
  // An output that has failed already is kept, for Complete to say why.
  void Abandon() override {
    if (file_ && !file_->failed()) file_.reset();
  }
  Status Complete(const Game& game) override;
  Status Place() override;
  bool streams() const override { return file_ && !file_->seekable(); }
  // Gives the output up whatever happened to it: the old file stays.
  void Drop() { file_.reset(); }
  // Where the bytes go; null when no file was named.
  ByteSink* sink() { return file_ ? &*file_ : nullptr; }

 protected:
  std::optional<OutputFile> file_;

 private:
  std::string Options::*option_;
};

// The run's recorders, in the order their errors are reported, each opened
// (no file is written until every output has passed its checks).
struct Recorders {
  std::vector<std::unique_ptr<Recorder>> all;
  FileRecorder* oplLog = nullptr;  // the chip's outputs: the card writes into them
  FileRecorder* wav = nullptr;
};
Result<Recorders> OpenRecorders(const Options& options);

}  // namespace veltribo
