#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host.h"

namespace veltribo {

// What sits behind the FM chip's I/O ports.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
};

// The real machine: data files from a folder, the local time of day, and the
// FM ports handed to a device.
class DesktopHost : public Host {
 public:
  explicit DesktopHost(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  void SetPortDevice(PortDevice* device) { ports_ = device; }

  double SecondsSinceMidnight() override;
  OpenResult OpenFile(std::string_view name) override;
  void PortOut(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortIn(std::uint16_t port) override;

 private:
  std::string dataDir_;
  PortDevice* ports_ = nullptr;
};

}  // namespace veltribo
