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
// (where the game always looked), then the player's own data folder
// (PlayerDataDir(), where modded art goes without root), then data/ beside
// the program (the build tree), then ../share/veltribo/data from the program
// (an install, wherever it was moved). The first folder holding all five
// files wins; when none does, the current directory, and the game reports the
// missing file as ever. An empty playerDir is left out.
DataFolder FindDataFolder(const std::string& programDir, const std::string& playerDir);

// The player's own data folder: $XDG_DATA_HOME/veltribo/data, or
// ~/.local/share/veltribo/data when XDG_DATA_HOME is unset or relative (a
// relative one is to be ignored); "" without a HOME either. On Windows
// %APPDATA%\veltribo\data, beside the settings file, and no install's
// folder is looked in.
std::string PlayerDataDir();

// The player's own folder of what the game keeps by itself (kept flights):
// $XDG_STATE_HOME/veltribo, or ~/.local/state/veltribo when XDG_STATE_HOME is
// unset or relative; "" without a HOME either. On Windows
// %LOCALAPPDATA%\veltribo.
std::string PlayerStateDir();

// The folder the running program lives in ("" when it cannot be told).
std::string ProgramDir();

}  // namespace veltribo
