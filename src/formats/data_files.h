#pragma once

namespace veltribo {

// The game's data files, by the names it opens them under: a data folder
// holds these five. The one list of them: the build, the package, the
// fuzzers and the tests read it from here (cmake/data_files.cmake), so each
// keeps its line's shape.
inline constexpr const char* kShipFile = "earths.ani";     // the player's ship, its frames
inline constexpr const char* kFoeFile = "dglf.ani";        // the opponent's ship, its frames
inline constexpr const char* kSprite1File = "dglibi.put";  // world sprite 1
inline constexpr const char* kSprite2File = "dgbisc.put";  // world sprite 2
inline constexpr const char* kSoundFile = "Various.sfx";   // the sound effects, as text

inline constexpr const char* kImageFiles[] = {kShipFile, kFoeFile, kSprite1File, kSprite2File};
inline constexpr const char* kDataFiles[] = {kShipFile, kFoeFile, kSprite1File, kSprite2File,
                                             kSoundFile};

}  // namespace veltribo
