#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fm/adlib_ports.h"
#include "fm/offline_renderer.h"
#include "fm/opl_log.h"
#include "fm/volume.h"
#include "fm/wav_writer.h"
#include "platform/pass_rate.h"

namespace veltribo::fm {

// A chip that sounds live (the audio device's end); the card hands it every
// register write as the game makes it.
class LiveOutput {
 public:
  virtual ~LiveOutput() = default;
  virtual void Write(std::uint8_t reg, std::uint8_t value) = 0;
  // Once a pass, after its writes.
  virtual void EndPass() {}
  // 0..100, see volume.h. Any thread.
  virtual void SetVolume(int /*volume*/) {}
};

struct CardOptions {
  std::string oplLogFile;  // empty: no log
  std::string wavFile;     // empty: no recording
  int fps = kPassesPerSecond;  // passes per second the recording is made at; below 1: the usual rate
  int volume = kDefaultVolume;  // the recording holds what is heard at this volume
};

// The AdLib card the game's FM ports reach, and everything listening to it:
// the live chip, the register log and the recording rendered pass by pass.
class AdlibCard {
 public:
  AdlibCard();
  AdlibCard(const AdlibCard&) = delete;
  AdlibCard& operator=(const AdlibCard&) = delete;

  // Opens the log and the recording. False and *error when one cannot be.
  bool Open(const CardOptions& options, std::string* error);
  void SetLive(LiveOutput* live);
  // The volume of everything that sounds: the live chip and the recording,
  // from the next sample on. 0..100, see volume.h.
  void SetVolume(int volume);
  int volume() const { return volume_; }

  void Out(std::uint16_t port, std::uint8_t value) { ports_.Out(port, value); }
  std::uint8_t In(std::uint16_t port) const { return ports_.In(port); }

  void BeginPass(std::uint64_t pass) { pass_ = pass; }
  void EndPass(std::uint64_t pass);

  // Completes the log and the recording. False and *error (one line per
  // file, each ending in a line feed) when one could not be written.
  bool Close(std::string* error);

 private:
  void Deliver(std::uint8_t reg, std::uint8_t value);

  AdlibPorts ports_;
  LiveOutput* live_ = nullptr;
  int volume_ = kDefaultVolume;
  std::uint64_t pass_ = 0;  // start-up until the first pass begins
  OplLog log_;
  bool logging_ = false;
  WavWriter wav_;
  std::unique_ptr<OfflineRenderer> recorder_;
};

}  // namespace veltribo::fm
