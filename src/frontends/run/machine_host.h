#pragma once

#include <cstdint>
#include <string>

#include "fm/adlib_card.h"
#include "platform/host.h"

namespace veltribo {

// The game's host on the machine, for the desktop and the page alike: data
// files from a folder (through the machine layer), the local time of day, and
// the AdLib card behind the FM ports.
class MachineHost : public Host {
 public:
  MachineHost(std::string dataDir, fm::AdlibCard& card)
      : dataDir_(std::move(dataDir)), card_(card) {}

  void SetDataDir(std::string dataDir) { dataDir_ = std::move(dataDir); }
  const std::string& dataDir() const { return dataDir_; }  // "": the current folder
  // " (in the folder DIR)", for a line about one of its files.
  std::string FolderNote() const;

  double SecondsSinceMidnight() override;
  OpenResult OpenFile(std::string_view name) override;
  void PortOut(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortIn(std::uint16_t port) override;

 private:
  std::string dataDir_;
  fm::AdlibCard& card_;
};

}  // namespace veltribo
