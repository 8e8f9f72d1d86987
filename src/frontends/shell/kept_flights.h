#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "frontends/config/options.h"
#include "frontends/run/pass_observer.h"
#include "frontends/run/recorders.h"
#include "io/output_file.h"
#include "platform/pass_rate.h"

namespace veltribo {

// The folder of kept flights: flights/ in the player's state folder
// (PlayerStateDir()); "" when there is none.
std::string KeptFlightsDir();

// A kept flight's name: its start, local time, as 2027-01-03_17-08-36.keys
// (-2, -3... after it when a flight started in the same second).
std::string KeptFlightName(std::time_t started, int number = 1);
bool IsKeptFlightName(const std::string& name);

// A kept flight as a list of them shows it.
struct KeptFlight {
  std::string path;
  std::string started;       // "2027-01-03 17:08:36", from its name
  std::uint64_t passes = 0;  // its length: the pass of its last key
  std::optional<double> seed;
};
// The kept flights in `folder`, newest first; a file that is no key script
// (damaged, or edited by hand) is passed over.
std::vector<KeptFlight> ListKeptFlights(const std::string& folder);

// One flight kept as a record (what --record writes), written as it is
// flown: the file is made once the flight has lasted kShortest passes, and
// flushed each second of passes after, so that a crash or a kill loses at
// most the last second. Until the flight is the player's (Live: from its
// start, or a replay taken over) nothing is kept: a replay is not kept again.
// Making a file prunes the folder to the newest kKept, sparing the files
// named in `spared` (the key script played, the --record written).
class FlightKeeper : public PassObserver {
 public:
  static constexpr int kKept = 100;
  static constexpr std::uint64_t kShortest = 5 * kPassesPerSecond;

  FlightKeeper(std::string folder, const Options& options, std::time_t started);
  ~FlightKeeper() override;

  void Live();
  void AfterPass(const PassEnd& end) override;
  // The flight ended: the record completed (its Esc). A file that could not
  // be made or written is said once, and the game goes on.
  void Finish();
  // The file kept ("" while none is).
  const std::string& path() const { return path_; }

 private:
  void Open();
  void Prune();
  void Fail(const std::string& why);

  std::string folder_;
  std::vector<std::string> spared_;
  std::time_t started_;
  std::uint64_t flushEvery_;
  KeyRecordText record_;
  std::string pending_;  // written since the last flush, or before the file is made
  std::optional<OutputFile> file_;
  std::string path_;
  bool live_ = false;
  bool failed_ = false;
  bool finished_ = false;
  std::uint64_t lastFlush_ = 0;
};

}  // namespace veltribo
