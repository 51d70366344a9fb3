#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/resources/nrbf/nrbf_graph.h"

namespace engine::nrbf {

// Reads one [MS-NRBF] stream (as .NET's BinaryFormatter and Mono write them) into a
// Graph. Accepts every record a serialised object graph may hold: library records
// anywhere, class records with and without member types (user and system classes),
// ClassWithId reuse, member references forwards and backwards, null runs, the three
// single-dimension array records and BinaryArray (jagged, rectangular, with bounds),
// boxed primitives, inline nested objects. Remoting records (MethodCall/MethodReturn)
// and anything malformed are rejected with a FormatError naming the record type and
// byte offset.
//
// Hostile input is safe: every count is checked against the bytes left before memory
// is reserved, the model grows by at most about one value per input byte plus a fixed
// allowance for null runs, nested inline objects stop at kMaxDepth, and cycles of
// references are just pointers in the graph. Strings that are not valid UTF-8 get
// U+FFFD for each bad sequence, as .NET's decoder does. Bytes after MessageEnd are
// ignored, as .NET ignores them.
class Reader {
 public:
  static constexpr int kMaxDepth = 64;                        // inline objects within objects
  static constexpr std::size_t kFreeNullValues = 1u << 16;    // values allowed beyond one per byte
  static constexpr int kMaxRank = 32;                         // array dimensions, as .NET allows

  // Throws FormatError.
  static Graph Read(std::span<const std::uint8_t> bytes);
};

}  // namespace engine::nrbf
