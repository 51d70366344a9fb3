#pragma once

#include <cstdint>
#include <deque>

#include "engine/resources/nrbf/nrbf_object.h"

namespace engine::nrbf {

// The objects of one stream and its root. Owns every object and layout; values refer
// to objects by plain pointer, so reference cycles are harmless. Movable, not copyable
// (moving keeps every object at its address).
class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  ClassLayout& AddLayout(ClassLayout layout) { return layouts_.emplace_back(std::move(layout)); }
  Object& AddObject(Object::Kind kind, std::int32_t id) { return objects_.emplace_back(kind, id); }

  const Object* root() const { return root_; }
  void SetRoot(const Object* root) { root_ = root; }

  const std::deque<Object>& objects() const { return objects_; }
  std::deque<Object>& objects() { return objects_; }

 private:
  std::deque<ClassLayout> layouts_;
  std::deque<Object> objects_;
  const Object* root_ = nullptr;
};

}  // namespace engine::nrbf
