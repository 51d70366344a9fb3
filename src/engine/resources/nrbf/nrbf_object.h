#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/nrbf/nrbf_class_layout.h"
#include "engine/resources/nrbf/nrbf_value.h"

namespace engine::nrbf {

// An object of a stream: a class instance, an array, or a string root (a stream whose
// root is a BinaryObjectString; strings elsewhere are plain String values, also when
// referenced by id). Objects live in a Graph, which owns them.
class Object {
 public:
  enum class Kind : std::uint8_t { Class, Array, String };

  Object(Kind kind, std::int32_t id) : kind_(kind), id_(id) {}

  Kind kind() const { return kind_; }
  // The id the stream gave the object (negative for inline value types).
  std::int32_t id() const { return id_; }

  // Classes: the layout (shared with other objects of that class) and one value per
  // member, in the layout's order.
  const ClassLayout* layout() const { return layout_; }
  const std::string& ClassName() const;
  // The value of the member called `name`. Members of base classes may carry a prefix
  // ("StageInfo+stageNumber"), so a name that only matches after the last '+' counts
  // too; an exact match wins. Null when there is no such member.
  const Value* Member(std::string_view name) const;

  // Arrays: the element type, the lengths per dimension and the elements row by row.
  const TypeInfo& elementType() const { return elementType_; }
  BinaryArrayType arrayType() const { return arrayType_; }
  const std::vector<std::int32_t>& lengths() const { return lengths_; }
  const std::vector<std::int32_t>& lowerBounds() const { return lowerBounds_; }

  // Member values of a class, elements of an array, the one String value of a string root.
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value>& values() { return values_; }

  void SetLayout(const ClassLayout* layout) { layout_ = layout; }
  void SetArrayShape(BinaryArrayType type, TypeInfo element, std::vector<std::int32_t> lengths,
                     std::vector<std::int32_t> lowerBounds);

 private:
  Kind kind_;
  std::int32_t id_;
  const ClassLayout* layout_ = nullptr;
  TypeInfo elementType_;
  BinaryArrayType arrayType_ = BinaryArrayType::Single;
  std::vector<std::int32_t> lengths_;
  std::vector<std::int32_t> lowerBounds_;
  std::vector<Value> values_;
};

}  // namespace engine::nrbf
