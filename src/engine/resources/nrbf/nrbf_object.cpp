/*
 * Looks up class members by name and answers array questions for objects that may have no array
 * shape. A member's index in the layout is also its index in the object's values, and the array
 * accessors fall back to shared empty values.
 */
#include "engine/resources/nrbf/nrbf_object.h"

#include <utility>

namespace engine::nrbf {

std::size_t ClassLayout::FindMember(std::string_view member) const {
  const std::size_t count = memberNames.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (memberNames[i] == member) return i;
  }
  // A second pass, so an exact match anywhere wins over an earlier suffix match. For "stageNumber"
  // (11) in "StageInfo+stageNumber" (21), index 9 must hold '+'; the size test keeps that index
  // from wrapping.
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& candidate = memberNames[i];
    if (candidate.size() > member.size() &&
        candidate[candidate.size() - member.size() - 1] == '+' &&
        std::string_view(candidate).substr(candidate.size() - member.size()) == member) {
      return i;
    }
  }
  return kNoMember;
}

const Value* Object::Member(std::string_view name) const {
  if (layout_ == nullptr) return nullptr;
  const std::size_t index = layout_->FindMember(name);
  // kNoMember is the largest size_t, so this bound rejects it too.
  return index < values_.size() ? &values_[index] : nullptr;
}

namespace {
const TypeInfo kNoElement;
const std::vector<std::int32_t> kNoLengths;
}  // namespace

const TypeInfo& Object::elementType() const { return array_ ? array_->element : kNoElement; }
BinaryArrayType Object::arrayType() const { return array_ ? array_->type : BinaryArrayType::Single; }
const std::vector<std::int32_t>& Object::lengths() const { return array_ ? array_->lengths : kNoLengths; }
const std::vector<std::int32_t>& Object::lowerBounds() const {
  return array_ ? array_->lowerBounds : kNoLengths;
}

void Object::SetArrayShape(BinaryArrayType type, TypeInfo element,
                           std::vector<std::int32_t> lengths,
                           std::vector<std::int32_t> lowerBounds) {
  array_ = std::make_unique<const ArrayShape>(
      ArrayShape{type, element, std::move(lengths), std::move(lowerBounds)});
}

}  // namespace engine::nrbf
