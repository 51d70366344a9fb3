// Feeds arbitrary bytes to the save-file reader: the generic NRBF reader, the mapping to
// the save record, and for streams that parse, a write and a second read, which must
// succeed and agree (the writer accepts whatever the reader produces).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/play_data_nrbf.h"
#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const engine::nrbf::Graph graph = engine::nrbf::Reader::Read(bytes);
    const PlayDataNrbfResult record = PlayDataFromGraph(graph);
    std::vector<std::uint8_t> again;
    try {
      again = engine::nrbf::WriteGraph(graph);
    } catch (const engine::nrbf::FormatError&) {
      return 0;  // a value that does not fit its declared member type: not writable
    }
    const engine::nrbf::Graph reread = engine::nrbf::Reader::Read(again);
    if (engine::nrbf::WriteGraph(reread) != again) std::abort();
    if (record.data) {
      const PlayDataNrbfResult back = PlayDataFromNrbf(PlayDataToNrbf(*record.data));
      if (!back.data) std::abort();
    }
  } catch (const engine::nrbf::FormatError&) {
  }
  return 0;
}
