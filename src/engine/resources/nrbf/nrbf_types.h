#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The enumerations of the .NET binary serialization format [MS-NRBF], with the byte
// values the format stores. Shared by the reader, the writer and the object model.
namespace engine::nrbf {

// The first byte of every record.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a class member or an array element is typed.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,  // a class of the runtime library, named without a library id
  Class = 4,        // a class of a named library
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  None = 0,  // not a primitive (never stored)
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,  // stored as its invariant-culture text
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,  // Int64 ticks
  DateTime = 13,  // 64-bit date word: ticks in the low 62 bits, kind in the top two
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Fixed byte size of a primitive as stored; 0 for the variable-length ones (Char,
// Decimal, String) and for the invalid codes.
constexpr int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// True for the codes a member or element of primitive type may carry.
constexpr bool IsValuePrimitive(PrimitiveType type) {
  return PrimitiveSize(type) > 0 || type == PrimitiveType::Char ||
         type == PrimitiveType::Decimal;
}

const char* ToString(RecordType type);
const char* ToString(PrimitiveType type);

// Every failure to read or to map a stream. The text names what was wrong and, for
// the reader, the byte offset of the record at fault.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine::nrbf
