#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/resources/nrbf/nrbf_types.h"

namespace engine::nrbf {

class Object;

// One member value or array element of a stream: null, a primitive, a string, or a
// reference to an object of the same graph. Primitives keep their stored bits, so a
// value read and written again is bit-for-bit the same (NaN payloads, DateTime kinds).
//
// A small, trivially copyable handle (24 bytes): the text of a String or Decimal is a
// view, not a copy. Values the Reader makes view the Graph's copy of the stream (or
// text the Graph keeps, see Graph::AddText); a caller that makes a String value keeps
// its text alive for as long as the value is used.
class Value {
 public:
  enum class Kind : std::uint8_t { Null, Primitive, String, Object };

  Value() = default;  // null

  static Value Primitive(PrimitiveType type, std::uint64_t bits) {
    Value v;
    v.kind_ = Kind::Primitive;
    v.primitive_ = type;
    v.bits_ = bits;
    return v;
  }
  static Value Boolean(bool b) { return Primitive(PrimitiveType::Boolean, b ? 1 : 0); }
  static Value Int32(std::int32_t i) {
    return Primitive(PrimitiveType::Int32, static_cast<std::uint32_t>(i));
  }
  static Value Int64(std::int64_t i) {
    return Primitive(PrimitiveType::Int64, static_cast<std::uint64_t>(i));
  }
  static Value Single(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return Primitive(PrimitiveType::Single, bits);
  }
  static Value Double(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return Primitive(PrimitiveType::Double, bits);
  }
  // `raw` is the 64-bit date word (ticks plus kind bits).
  static Value DateTime(std::uint64_t raw) { return Primitive(PrimitiveType::DateTime, raw); }
  // A Decimal primitive, kept as the text the stream carries (at most 2^31-1 bytes).
  static Value Decimal(std::string_view text) {
    Value v = WithText(text);
    v.kind_ = Kind::Primitive;
    v.primitive_ = PrimitiveType::Decimal;
    return v;
  }
  // At most 2^31-1 bytes, as the format allows.
  static Value String(std::string_view text) {
    Value v = WithText(text);
    v.kind_ = Kind::String;
    return v;
  }
  static Value Reference(const Object* object) {
    Value v;
    v.kind_ = Kind::Object;
    v.pointer_ = object;
    return v;
  }

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool Is(PrimitiveType type) const { return kind_ == Kind::Primitive && primitive_ == type; }
  // PrimitiveType::None unless kind() is Primitive.
  PrimitiveType primitive() const { return primitive_; }
  // The stored bits of a fixed-size primitive, zero-extended; Char holds the code point.
  std::uint64_t bits() const { return bits_; }
  // The text of a String or a Decimal; empty for the other kinds.
  std::string_view text() const {
    return HasText() ? std::string_view(static_cast<const char*>(pointer_), size_) : std::string_view();
  }
  // The referenced object of an Object value, else null.
  const Object* object() const {
    return kind_ == Kind::Object ? static_cast<const Object*>(pointer_) : nullptr;
  }

  // Typed views of the bits; they do not check the type (callers test Is() first).
  bool AsBoolean() const { return bits_ != 0; }
  std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_)); }
  std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits_); }
  float AsSingle() const {
    const auto low = static_cast<std::uint32_t>(bits_);
    float f;
    std::memcpy(&f, &low, sizeof f);
    return f;
  }
  double AsDouble() const {
    double d;
    std::memcpy(&d, &bits_, sizeof d);
    return d;
  }

  // Same kind, type, bits, referenced object and text (compared by content).
  friend bool operator==(const Value& a, const Value& b) {
    return a.kind_ == b.kind_ && a.primitive_ == b.primitive_ && a.bits_ == b.bits_ &&
           a.object() == b.object() && a.text() == b.text();
  }

 private:
  static Value WithText(std::string_view text) {
    Value v;
    v.pointer_ = text.data();
    v.size_ = static_cast<std::uint32_t>(text.size());
    return v;
  }
  bool HasText() const { return kind_ == Kind::String || primitive_ == PrimitiveType::Decimal; }

  Kind kind_ = Kind::Null;
  PrimitiveType primitive_ = PrimitiveType::None;
  std::uint32_t size_ = 0;        // text bytes of a String or Decimal
  std::uint64_t bits_ = 0;
  const void* pointer_ = nullptr;  // the text of a String or Decimal, or the Object
};

static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);

}  // namespace engine::nrbf
