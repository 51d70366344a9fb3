#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/play_info.h"
#include "engine/resources/nrbf/nrbf_graph.h"

// The save file's form of the record: one PlayInfo::PlayData in [MS-NRBF], laid out as
// a .NET program would serialise it whose static classes Define and PlayInfo hold the
// records as nested types, in an assembly named Catdash ("PlayInfo+PlayData",
// "Define+CatInfo", lists as System.Collections.Generic.List`1 with _items/_size/_version,
// enumerations as their class record with value__, lastAdDisplayTime as the DateTime
// primitive of local kind).

// The library name written into every save; readers accept any version of it.
inline constexpr char kSaveLibraryName[] =
    "Catdash, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The whole file. Null strings stay null (ObjectNull), null lists stay null, null
// entries of a list are written as null elements.
std::vector<std::uint8_t> PlayDataToNrbf(const PlayInfo::PlayData& data);

// Either a record or the reason the bytes are not one.
struct PlayDataNrbfResult {
  std::shared_ptr<PlayInfo::PlayData> data;  // null on failure
  std::string error;                         // empty on success
};

// Reads a save written by this game, by .NET or by Mono: members are found by name in
// any order (base-class members bare or with a "StageInfo+" style prefix), a list's
// _items may be longer than its _size, enumerations may come as their class record or
// as a plain Int32. Unknown members are ignored, as .NET's version tolerance does;
// missing members or values of the wrong type are errors naming the field. Null
// entries in a list carry nothing and are dropped. Every value the format holds is
// read as it is; whether the record may be progress is SaveRecordProblem's question.
// Never throws.
PlayDataNrbfResult PlayDataFromNrbf(std::span<const std::uint8_t> bytes);
// The direct path of PlayDataFromNrbf alone: the record when the stream has the layout
// this game and .NET write (see play_data_nrbf_direct.cpp), else null, and the general reader
// would have to decide. For tests and benchmarks that check which path a file takes.
std::shared_ptr<PlayInfo::PlayData> PlayDataFromNrbfDirect(std::span<const std::uint8_t> bytes);
// The same from a stream already parsed.
PlayDataNrbfResult PlayDataFromGraph(const engine::nrbf::Graph& graph);
