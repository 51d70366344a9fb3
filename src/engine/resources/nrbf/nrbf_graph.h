#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <forward_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/nrbf/nrbf_object.h"

namespace engine::nrbf {

// The objects of one stream and its root. Owns every object, layout and value, and the
// text they view: a copy of the stream the Reader parsed, plus the texts added with
// AddText. Values refer to objects by plain pointer, so reference cycles are harmless.
// Movable, not copyable (moving keeps every object, value and text at its address).
class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  ClassLayout& AddLayout(ClassLayout layout) { return layouts_.emplace_back(std::move(layout)); }
  // An object with `valueCount` null values.
  Object& AddObject(Object::Kind kind, std::int32_t id, std::size_t valueCount) {
    return objects_.emplace_back(kind, id, AllocateValues(valueCount));
  }
  // Keeps a copy of `text` for as long as the graph lives; answers a view of the copy.
  std::string_view AddText(std::string text) { return texts_.emplace_front(std::move(text)); }

  const Object* root() const { return root_; }
  void SetRoot(const Object* root) { root_ = root; }

  const std::deque<Object>& objects() const { return objects_; }
  std::deque<Object>& objects() { return objects_; }

  // For the Reader: keeps a copy of the stream, which its texts then view, and sizes
  // the value store for about `expectedValues` values (one allocation for a typical
  // stream; more values still fit, in further blocks).
  std::span<const std::uint8_t> KeepStream(std::span<const std::uint8_t> bytes, std::size_t expectedValues);

 private:
  static constexpr std::size_t kMinValueBlock = 64;  // values

  std::span<Value> AllocateValues(std::size_t count);

  std::vector<std::uint8_t> stream_;
  std::forward_list<std::string> texts_;
  std::vector<std::unique_ptr<Value[]>> valueBlocks_;
  std::span<Value> freeValues_;  // the unused end of the last block
  std::size_t nextBlock_ = kMinValueBlock;
  std::deque<ClassLayout> layouts_;
  std::deque<Object> objects_;
  const Object* root_ = nullptr;
};

}  // namespace engine::nrbf
