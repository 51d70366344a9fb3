#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/nrbf/nrbf_types.h"

namespace engine::nrbf {

// The declared type of a class member or of an array's elements.
//
// The names are views: layouts the Reader makes view the Graph's copy of the stream;
// a caller that builds one (for the Writer) points them at text that outlives it,
// typically string literals or strings kept next to the layout.
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  // For Primitive and PrimitiveArray.
  PrimitiveType primitive = PrimitiveType::None;
  // For SystemClass and Class: the type's full name ("Define+CatInfo").
  std::string_view className;
  // For Class: the full name of its library ("Catdash, Version=1.0.0.0, ...").
  std::string_view library;

  static TypeInfo Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeInfo String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
  static TypeInfo StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
  static TypeInfo SystemClass(std::string_view name) {
    return {BinaryType::SystemClass, PrimitiveType::None, name, {}};
  }
  static TypeInfo Class(std::string_view name, std::string_view libraryName) {
    return {BinaryType::Class, PrimitiveType::None, name, libraryName};
  }
};

// The metadata of a class record: its name, library and members. Several objects of a
// stream share one layout (the ClassWithId records refer back to it). `name` and
// `library` are views, as the names of TypeInfo are.
struct ClassLayout {
  std::string_view name;  // full type name, nested types joined by '+' ("PlayInfo+PlayData")
  // The library's full name; empty for a class of the runtime library (a "system" class).
  std::string_view library;
  std::vector<std::string> memberNames;
  // One entry per member when hasMemberTypes; empty otherwise.
  std::vector<TypeInfo> memberTypes;
  // False for layouts read from ClassWithMembers / SystemClassWithMembers records, whose
  // member values are all records of their own (primitives come as MemberPrimitiveTyped).
  bool hasMemberTypes = true;

  static constexpr std::size_t kNoMember = static_cast<std::size_t>(-1);

  // The index of the member called `name`, or kNoMember. Members of base classes may
  // carry a prefix ("StageInfo+stageNumber"), so a name that only matches after the
  // last '+' counts too; an exact match wins. Cost: one compare per member; callers
  // that look up the same names in many objects keep the index per layout.
  std::size_t FindMember(std::string_view member) const;
};

}  // namespace engine::nrbf
