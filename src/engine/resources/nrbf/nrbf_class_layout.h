#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/nrbf/nrbf_types.h"

namespace engine::nrbf {

// The declared type of a class member or of an array's elements.
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  // For Primitive and PrimitiveArray.
  PrimitiveType primitive = PrimitiveType::None;
  // For SystemClass and Class: the type's full name ("Define+CatInfo").
  std::string className;
  // For Class: the full name of its library ("Catdash, Version=1.0.0.0, ...").
  std::string library;

  static TypeInfo Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeInfo String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
  static TypeInfo StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
  static TypeInfo SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
  }
  static TypeInfo Class(std::string name, std::string libraryName) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(libraryName)};
  }
};

// The metadata of a class record: its name, library and members. Several objects of a
// stream share one layout (the ClassWithId records refer back to it).
struct ClassLayout {
  std::string name;  // full type name, nested types joined by '+' ("PlayInfo+PlayData")
  // The library's full name; empty for a class of the runtime library (a "system" class).
  std::string library;
  std::vector<std::string> memberNames;
  // One entry per member when hasMemberTypes; empty otherwise.
  std::vector<TypeInfo> memberTypes;
  // False for layouts read from ClassWithMembers / SystemClassWithMembers records, whose
  // member values are all records of their own (primitives come as MemberPrimitiveTyped).
  bool hasMemberTypes = true;
};

}  // namespace engine::nrbf
