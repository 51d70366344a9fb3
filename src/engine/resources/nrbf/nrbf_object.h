#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/resources/nrbf/nrbf_class_layout.h"
#include "engine/resources/nrbf/nrbf_value.h"

namespace engine::nrbf {

// An object of a stream: a class instance, an array, or a string root (a stream whose
// root is a BinaryObjectString; strings elsewhere are plain String values, also when
// referenced by id). Objects live in a Graph, which owns them and their values; the
// values sit in the Graph's value store, so an object is a small handle (40 bytes).
class Object {
 public:
  enum class Kind : std::uint8_t { Class, Array, String };

  // `values`: the object's slots, from its Graph's store (Graph::AddObject).
  Object(Kind kind, std::int32_t id, std::span<Value> values) : kind_(kind), id_(id), values_(values) {}

  Kind kind() const { return kind_; }
  // The id the stream gave the object (negative for inline value types).
  std::int32_t id() const { return id_; }

  // Classes: the layout (shared with other objects of that class) and one value per
  // member, in the layout's order.
  const ClassLayout* layout() const { return layout_; }
  std::string_view ClassName() const { return layout_ != nullptr ? layout_->name : std::string_view(); }
  // The value of the member called `name` (ClassLayout::FindMember). Null when there is
  // no such member.
  const Value* Member(std::string_view name) const;

  // Arrays: the element type, the lengths per dimension and the elements row by row.
  const TypeInfo& elementType() const;
  BinaryArrayType arrayType() const;
  const std::vector<std::int32_t>& lengths() const;
  const std::vector<std::int32_t>& lowerBounds() const;

  // Member values of a class, elements of an array, the one String value of a string
  // root. The count is fixed when the object is made.
  std::span<const Value> values() const { return values_; }
  std::span<Value> values() { return values_; }

  void SetLayout(const ClassLayout* layout) { layout_ = layout; }
  void SetArrayShape(BinaryArrayType type, TypeInfo element, std::vector<std::int32_t> lengths,
                     std::vector<std::int32_t> lowerBounds);

 private:
  struct ArrayShape {
    BinaryArrayType type = BinaryArrayType::Single;
    TypeInfo element;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
  };

  Kind kind_;
  std::int32_t id_;
  const ClassLayout* layout_ = nullptr;
  std::span<Value> values_;
  std::unique_ptr<const ArrayShape> array_;  // arrays only
};

}  // namespace engine::nrbf
