#pragma once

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
// end, in the same way.
class Recorder : public PassObserver {
 public:
  // Pushes what is written to a stream, so that its reader sees each pass as
  // it ends. False once the output can no longer be written.
  virtual bool Flush() { return true; }
  // The run flew no pass: nothing of it is kept, and the old file stays.
  // Still, a write that failed is a problem to report.
  virtual void Abandon() {}
  // Completes the output after the last pass; a line for each thing that
  // could not be written.
  virtual void Complete(const Game& game, std::vector<std::string>& problems) = 0;
};

// A recorder writing one file: --record, --trace, --opl-log, --wav, --gif.
class FileRecorder : public Recorder {
 public:
  Status Open(const std::string& path);
  bool Flush() override;
  // An output that has failed already is kept, for Complete to say why.
  void Abandon() override {
    if (file_ && !file_->failed()) file_.reset();
  }
  void Complete(const Game& game, std::vector<std::string>& problems) override;
  // Gives the output up whatever happened to it: the old file stays.
  void Drop() { file_.reset(); }
  // Where the bytes go; null when no file was named.
  ByteSink* sink() { return file_ ? &*file_ : nullptr; }

 protected:
  std::optional<OutputFile> file_;
};

// The run's recorders, in the order their problems are reported, each opened
// (no file is written until every output has passed its checks).
struct Recorders {
  std::vector<std::unique_ptr<Recorder>> all;
  FileRecorder* oplLog = nullptr;  // the chip's outputs: the card writes into them
  FileRecorder* wav = nullptr;
};
Result<Recorders> OpenRecorders(const Options& options);

}  // namespace veltribo
