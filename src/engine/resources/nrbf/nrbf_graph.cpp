#include "engine/resources/nrbf/nrbf_graph.h"

#include <algorithm>

namespace engine::nrbf {

namespace {
constexpr std::size_t kMaxValueBlock = 1u << 16;  // values; larger objects get a block of their own
}

std::span<const std::uint8_t> Graph::KeepStream(std::span<const std::uint8_t> bytes,
                                                std::size_t expectedValues) {
  stream_.assign(bytes.begin(), bytes.end());
  nextBlock_ = std::clamp(expectedValues, kMinValueBlock, kMaxValueBlock);
  return stream_;
}

std::span<Value> Graph::AllocateValues(std::size_t count) {
  if (count > freeValues_.size()) {
    // The rest of the current block, smaller than this request, stays unused: the store
    // never holds more than twice the values in use plus one block.
    const std::size_t size = std::max(count, nextBlock_);
    valueBlocks_.push_back(std::make_unique<Value[]>(size));
    freeValues_ = std::span<Value>(valueBlocks_.back().get(), size);
    nextBlock_ = std::min(nextBlock_ * 2, kMaxValueBlock);
  }
  const std::span<Value> values = freeValues_.first(count);
  freeValues_ = freeValues_.subspan(count);
  return values;
}

}  // namespace engine::nrbf
