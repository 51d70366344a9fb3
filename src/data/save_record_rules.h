#pragma once

#include <cstddef>
#include <string>

#include "data/play_info.h"

// What every copy of the progress must satisfy, whichever way it arrives: the save file
// read at start-up, a cloud copy taken over, a record written by catdash-save. One place,
// so the game never writes what it would refuse to read.

// The largest save file the game reads, writes and accepts from the cloud (as the size
// of the save file the record makes). A full save is about 10 KB.
inline constexpr std::size_t kMaxSaveFileBytes = 1024 * 1024;

// Why `data` cannot be taken as the player's progress, or "" when it can: a negative
// diamond or emerald balance (the store never makes one; such a file was edited or
// damaged, and a negative count breaks every purchase rule).
std::string SaveRecordProblem(const PlayInfo::PlayData& data);
