#pragma once

#include <string>
#include <vector>

#include "formats/data_files.h"

namespace veltribo {

struct DataFolder {
  std::string dir;                 // "" is the current directory
  std::vector<std::string> tried;  // every folder looked in, when none held all five
};

// Where the data files are when --data is not given: the current directory
// (where the game always looked), then data/ beside the program (the build
// tree), then ../share/veltribo/data from the program (an install, wherever
// it was moved). The first folder holding all five files wins; when none does,
// the current directory, and the game reports the missing file as ever.
DataFolder FindDataFolder(const std::string& programDir);

// The folder the running program lives in ("" when it cannot be told).
std::string ProgramDir();

}  // namespace veltribo
