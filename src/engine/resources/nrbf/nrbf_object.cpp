#include "engine/resources/nrbf/nrbf_object.h"

#include <algorithm>
#include <utility>

namespace engine::nrbf {

const std::string& Object::ClassName() const {
  static const std::string kNone;
  return layout_ != nullptr ? layout_->name : kNone;
}

const Value* Object::Member(std::string_view name) const {
  if (layout_ == nullptr) return nullptr;
  const std::vector<std::string>& names = layout_->memberNames;
  const std::size_t count = std::min(names.size(), values_.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i] == name) return &values_[i];
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& candidate = names[i];
    if (candidate.size() > name.size() && candidate[candidate.size() - name.size() - 1] == '+' &&
        std::string_view(candidate).substr(candidate.size() - name.size()) == name) {
      return &values_[i];
    }
  }
  return nullptr;
}

void Object::SetArrayShape(BinaryArrayType type, TypeInfo element,
                           std::vector<std::int32_t> lengths,
                           std::vector<std::int32_t> lowerBounds) {
  arrayType_ = type;
  elementType_ = std::move(element);
  lengths_ = std::move(lengths);
  lowerBounds_ = std::move(lowerBounds);
}

}  // namespace engine::nrbf
