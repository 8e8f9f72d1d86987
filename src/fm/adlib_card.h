#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "fm/offline_renderer.h"
#include "fm/opl_log.h"
#include "fm/volume.h"
#include "fm/wav_writer.h"
#include "platform/pass_rate.h"

namespace veltribo::fm {

// Where the card sends the writes to be heard live, each as the game makes
// it: a LiveChip (live_chip.h) on a device that asks for samples from its own
// thread, or whatever else a frontend plays the chip with.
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
  ByteSink* oplLog = nullptr;  // null: no log
  ByteSink* wav = nullptr;     // null: no recording
  int fps = kPassesPerSecond;  // passes per second the recording is made at; below 1: the usual rate
  int volume = kDefaultVolume;  // the recording holds what is heard at this volume
  ChipCore core = ChipCore::kExact;  // the recording's
};

// The AdLib card the game's FM ports reach, and everything listening to it.
// Its two ports: 0x388 selects a register (and reads back the chip's status),
// 0x389 carries the value for the selected register. Each completed register
// write goes to the register log, the recording rendered pass by pass, and
// the live chip.
class AdlibCard {
 public:
  static constexpr std::uint16_t kAddressPort = 0x388;
  static constexpr std::uint16_t kDataPort = 0x389;
  // A YM3812 reads 0x06 while neither timer has run out: the timer and IRQ
  // flags (bits 7..5) are clear and the chip drives bits 2 and 1 high.
  static constexpr std::uint8_t kIdleStatus = 0x06;
  // An unused port on the bus floats high.
  static constexpr std::uint8_t kOpenBus = 0xFF;

  AdlibCard() = default;
  AdlibCard(const AdlibCard&) = delete;
  AdlibCard& operator=(const AdlibCard&) = delete;

  // Starts the log and the recording into the sinks given.
  void Open(const CardOptions& options);
  void SetLive(LiveOutput* live);
  // The volume of everything that sounds: the live chip and the recording,
  // from the next sample on. 0..100, see volume.h.
  void SetVolume(int volume);
  int volume() const { return volume_; }

  void Out(std::uint16_t port, std::uint8_t value);
  // The timers are never started by anything here, so the status never
  // changes. 0x389 is write-only on an OPL2 card.
  std::uint8_t In(std::uint16_t port) const {
    return port == kAddressPort ? kIdleStatus : kOpenBus;
  }
  std::uint8_t latchedRegister() const { return latched_; }

  void BeginPass(std::uint64_t pass) { pass_ = pass; }
  void EndPass(std::uint64_t pass);

  // Completes the recording's header; an error when it outgrew the format.
  // The sinks themselves are the caller's to complete.
  Status Close();

 private:
  void Deliver(std::uint8_t reg, std::uint8_t value);

  std::uint8_t latched_ = 0;
  LiveOutput* live_ = nullptr;
  int volume_ = kDefaultVolume;
  std::uint64_t pass_ = 0;  // start-up until the first pass begins
  std::optional<OplLog> log_;
  std::optional<WavWriter> wav_;
  std::unique_ptr<OfflineRenderer> recorder_;
};

}  // namespace veltribo::fm
