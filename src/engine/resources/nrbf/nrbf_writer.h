#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/nrbf/nrbf_graph.h"

namespace engine::nrbf {

// Writes an [MS-NRBF] stream record by record, the way .NET's BinaryFormatter lays one
// out: header, libraries before the first class that needs them, the full class record
// for the first object of each layout and ClassWithId for the later ones, strings as
// BinaryObjectString with ids of their own, nested objects as MemberReference with the
// objects themselves written afterwards, MessageEnd.
//
// The caller drives the layout: after BeginClass it writes exactly one value per member
// in layout order (the raw primitive calls for Primitive members, a record call for the
// others); after an array record one value per element. Ids come from NewId(), which
// libraries share, as in .NET streams.
class Writer {
 public:
  static constexpr std::size_t kReservedBytes = 16 * 1024;  // a full save fits without regrowth

  Writer();

  // The first record; `rootId` is the id the root object will get.
  void Header(std::int32_t rootId);
  // The next positive object id: 1, 2, 3, …
  std::int32_t NewId() { return nextId_++; }
  // The next id for an inline value type (an enum member): -1, -2, …, as .NET numbers them.
  std::int32_t NewValueTypeId() { return nextValueTypeId_--; }
  // The id of a library, writing its BinaryLibrary record the first time it is named.
  std::int32_t Library(std::string_view fullName);

  // A class object. The first object of `layout` (by address) gets the full record
  // (SystemClassWithMembersAndTypes when the layout has no library; the *WithMembers
  // forms when it has no member types), later ones a ClassWithId.
  void BeginClass(const ClassLayout& layout, std::int32_t objectId);

  // Raw values of Primitive members and elements.
  void Boolean(bool value) { Byte(value ? 1 : 0); }
  void Int32(std::int32_t value) { Fixed(static_cast<std::uint32_t>(value), 4); }
  void Int64(std::int64_t value) { Fixed(static_cast<std::uint64_t>(value), 8); }
  void Single(float value);
  void Double(double value);
  void DateTime(std::uint64_t raw) { Fixed(raw, 8); }
  // Any primitive value, in its own type's encoding.
  void Primitive(const Value& value);

  // Records for the other members and elements.
  void String(std::string_view text);  // a BinaryObjectString with a new id
  void NullableString(const std::optional<std::string>& text) {
    if (text) {
      String(*text);
    } else {
      Null();
    }
  }
  void Null() { Byte(static_cast<std::uint8_t>(RecordType::ObjectNull)); }
  // `count` nulls in a row, in the shortest form (array elements only).
  void Nulls(std::size_t count);
  void Reference(std::int32_t id);
  void BoxedPrimitive(const Value& value);  // MemberPrimitiveTyped

  // Array records; the elements follow.
  void ArraySingleObject(std::int32_t id, std::int32_t length);
  void ArraySingleString(std::int32_t id, std::int32_t length);
  void ArraySinglePrimitive(std::int32_t id, PrimitiveType type, std::int32_t length);
  void BinaryArray(std::int32_t id, BinaryArrayType shape, const std::vector<std::int32_t>& lengths,
                   const std::vector<std::int32_t>& lowerBounds, const TypeInfo& element);

  void End() { Byte(static_cast<std::uint8_t>(RecordType::MessageEnd)); }

  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  void Byte(std::uint8_t value) { out_.push_back(value); }
  void Fixed(std::uint64_t value, int bytes);
  void LengthPrefixed(std::string_view text);
  void TypeDetails(const TypeInfo& type);

  std::vector<std::uint8_t> out_;
  std::int32_t nextId_ = 1;
  std::int32_t nextValueTypeId_ = -1;
  std::vector<std::pair<const ClassLayout*, std::int32_t>> layoutIds_;
  std::vector<std::pair<std::string, std::int32_t>> libraryIds_;
};

// Writes a whole graph (for instance one the Reader made) with its root first and the
// other objects breadth first, as .NET orders them. Throws FormatError when a value
// does not fit its member's declared type.
std::vector<std::uint8_t> WriteGraph(const Graph& graph);

}  // namespace engine::nrbf
