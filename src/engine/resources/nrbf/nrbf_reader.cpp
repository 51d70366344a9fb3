/*
 * Parses a .NET binary serialization stream into a Graph in one forward pass, then patches
 * references in a second step. Objects are read recursively: each is registered under its id
 * before its values are read, and a value that is not a bare primitive comes as a record filling
 * one or more slots. References are queued while reading, because they may name objects that come
 * later, and are resolved after MessageEnd. Lengths and counts are checked before storage is made
 * for them, and a stream that breaks the format ends in a FormatError with a record's offset.
 */
#include "engine/resources/nrbf/nrbf_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/resources/nrbf/nrbf_text.h"

namespace engine::nrbf {
namespace {

constexpr std::uint8_t kHighestRecordType = 22;
constexpr int kMaxLengthPrefixBytes = 5;  // 7 bits each: enough for a 31-bit length

// RecordName relies on this before it casts to RecordType. Codes 18 to 20 and those above 22
// answer false.
bool IsKnownRecordType(std::uint8_t type) {
  return type <= 17 || type == 21 || type == kHighestRecordType;
}

// Takes the raw byte, since error texts must also name bytes that are no record: 18 gives "unknown
// record (type 18)".
std::string RecordName(std::uint8_t type) {
  const std::string name =
      IsKnownRecordType(type) ? ToString(static_cast<RecordType>(type)) : "unknown record";
  return name + " (type " + std::to_string(type) + ")";
}

// Where each object id of the stream lives: an object of the graph, or a string value
// held in a slot of one (strings get ids but no object of their own, which keeps the
// common case cheap). .NET numbers objects 1, 2, 3, … and inline value types -1, -2, …,
// so ids of either sign up to a bound set by the input size (every record with an id
// takes at least 5 bytes) go to flat tables, grown as ids arrive; any other (hostile)
// id to a hash map.
class IdTable {
 public:
  // A set entry has either `object` or `string`, not both; `layout` goes with an object whose own
  // record defined the class. The pointers lead into the graph, whose storage does not move, so
  // they outlast growth of the tables.
  struct Entry {
    Object* object = nullptr;
    const Value* string = nullptr;
    // The layout that the class record of this id defined (ClassWithId names it by id).
    const ClassLayout* layout = nullptr;
    bool IsSet() const { return object != nullptr || string != nullptr; }
  };

  // For 1000 input bytes the bound is 201, so a table never exceeds 202 entries; the positive one
  // starts with 78 (62 + 16) and the negative one with 31 (15 + 16).
  explicit IdTable(std::size_t inputBytes)
      : bound_(static_cast<std::int64_t>(inputBytes / kMinIdRecordBytes + 1)),
        positive_(std::min(static_cast<std::size_t>(bound_) + 1, inputBytes / kBytesPerIdEstimate + 16)),
        negative_(std::min(static_cast<std::size_t>(bound_) + 1, inputBytes / kBytesPerValueTypeEstimate + 16)) {}

  // Null when the id is taken already.
  Entry* Add(std::int32_t id, const Entry& entry) {
    // Growing a table moves its entries, so an Entry pointer from an earlier Add or Find must not
    // be used after this.
    Entry* slot = Dense(id, true);
    // operator[] makes an empty entry for a new id, which then passes the test below just as an
    // unused flat slot does.
    if (slot == nullptr) slot = &sparse_[id];
    if (slot->IsSet()) return nullptr;
    *slot = entry;
    return slot;
  }

  const Entry* Find(std::int32_t id) {
    const Entry* slot = Dense(id, false);
    if (slot == nullptr) {
      const auto it = sparse_.find(id);
      slot = it != sparse_.end() ? &it->second : nullptr;
    }
    // Growth leaves empty entries between used ones, so an id inside a table still counts as
    // undefined until something was added for it.
    return slot != nullptr && slot->IsSet() ? slot : nullptr;
  }

 private:
  static constexpr std::size_t kMinIdRecordBytes = 5;
  // First table sizes, from a full save: about one id per 23 bytes, one inline value
  // type (negative id) per 150. Tables grow past them as needed.
  static constexpr std::size_t kBytesPerIdEstimate = 16;
  static constexpr std::size_t kBytesPerValueTypeEstimate = 64;

  // The flat slot of `id`, grown into when `grow`; null for ids beyond the bound (and
  // for ids not yet reached, when not growing).
  Entry* Dense(std::int32_t id, bool grow) {
    // Widened so that negating the lowest 32-bit id cannot overflow.
    const std::int64_t wide = id;
    if (wide > bound_ || -wide > bound_) return nullptr;
    // Id 0 lives in the positive table. Negative ids are stored by magnitude: -3 is at index 3 of
    // the other table, whose index 0 stays unused.
    std::vector<Entry>& table = wide >= 0 ? positive_ : negative_;
    const auto index = static_cast<std::size_t>(wide >= 0 ? wide : -wide);
    if (index >= table.size()) {
      if (!grow) return nullptr;
      // At least doubles, so ids that arrive in order do not resize each time, but stops at the
      // bound. With 78 entries and a bound of 201, id 100 grows the table to 156.
      table.resize(std::min(std::max(index + 1, 2 * table.size()), static_cast<std::size_t>(bound_) + 1));
    }
    return &table[index];
  }

  std::int64_t bound_;
  std::vector<Entry> positive_;
  std::vector<Entry> negative_;
  std::unordered_map<std::int32_t, Entry> sparse_;
};

class StreamReader {
 public:
  // Parsing works on the graph's copy because names and strings are kept as views into it. The
  // budget allows one value per input byte plus Reader::kFreeNullValues.
  StreamReader(std::span<const std::uint8_t> bytes, Graph& graph)
      : graph_(graph),
        size_(bytes.size()),
        budget_(bytes.size() + Reader::kFreeNullValues),
        ids_(bytes.size()) {
    data_ = graph_.KeepStream(bytes, bytes.size() / kBytesPerValueEstimate + kMinValueEstimate).data();
    fixups_.reserve(bytes.size() / kBytesPerReferenceEstimate);
  }

  // Reads the header, then records until MessageEnd; bytes after that record are not looked at.
  void Run() {
    if (size_ == 0) Fail("empty stream");
    const std::uint8_t first = U8();
    if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail("stream starts with " + RecordName(first) + ", not a SerializedStreamHeader");
    }
    const std::int32_t rootId = I32();
    I32();  // header id: only remoting streams use it
    const std::int32_t major = I32();
    const std::int32_t minor = I32();
    if (major != 1 || minor != 0) {
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    for (;;) {
      recordOffset_ = pos_;
      if (Remaining() == 0) Fail("stream ends without a MessageEnd record");
      const std::uint8_t type = U8();
      if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
      } else if (IsObjectRecord(type)) {
        ReadObject(static_cast<RecordType>(type), 0);
      } else {
        Fail("unexpected " + RecordName(type) + " at top level");
      }
    }
    // Needs the complete id table, so it has to wait until the last record has been read.
    Resolve();
    const IdTable::Entry* root = ids_.Find(rootId);
    // A string read as a member value has an id but no Object, so it cannot be the root; a string
    // record at top level gets one.
    if (root == nullptr || root->object == nullptr) {
      // The root id stands in the header, so the error points at offset 0 and not at the last
      // record read.
      recordOffset_ = 0;
      Fail("root object id " + std::to_string(rootId) + " is not in the stream");
    }
    graph_.SetRoot(root->object);
  }

 private:
  // First guesses that size the value store and the reference list in one go for a
  // typical stream (a save holds about one value per 11 bytes and one reference per 30).
  static constexpr std::size_t kBytesPerValueEstimate = 10;
  static constexpr std::size_t kMinValueEstimate = 64;
  static constexpr std::size_t kBytesPerReferenceEstimate = 32;

  struct Fixup {
    Value* slot;
    std::int32_t id;
    std::size_t offset;
  };

  // Reports where the current record starts, not the byte where reading stopped. Code that returns
  // to an outer record must restore recordOffset_ first.
  [[noreturn, gnu::noinline]] void Fail(const std::string& what) const {
    throw FormatError("NRBF: " + what + " at offset " + std::to_string(recordOffset_));
  }

  // Selects the records that ReadObject takes. Nulls, references and typed primitives are left
  // out: they make sense only in a slot, where ReadSlot handles them.
  static bool IsObjectRecord(std::uint8_t type) {
    switch (static_cast<RecordType>(type)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return IsKnownRecordType(type);
      default:
        return false;
    }
  }

  std::size_t Remaining() const { return size_ - pos_; }

  // Compares with the bytes left rather than adding to pos_, so a huge count cannot wrap around.
  void Need(std::uint64_t count) const {
    if (count > Remaining()) [[unlikely]] FailTruncated(count);
  }

  [[noreturn, gnu::noinline]] void FailTruncated(std::uint64_t count) const {
    Fail("truncated " + std::string(currentRecord_) + ": needs " + std::to_string(count) +
         " more bytes, " + std::to_string(Remaining()) + " left");
  }

  // Pays for slots before they are allocated. Without it a tiny stream could claim gigabytes,
  // since a 5-byte ObjectNullMultiple record is enough to fill an array of 2,000,000,000 nulls.
  void Spend(std::uint64_t values) {
    if (values > budget_) [[unlikely]] FailBudget();
    budget_ -= values;
  }

  [[noreturn, gnu::noinline]] void FailBudget() const {
    Fail("more values than a stream of this size can hold");
  }

  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }

  // A little-endian unsigned integer of N bytes.
  template <int N>
  std::uint64_t Fixed() {
    Need(N);
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // The bytes land in the low end of the zeroed value: 01 02 gives 0x0201 (513). The result is
      // zero-extended, so a signed reader has to narrow it first, as I32 does.
      std::memcpy(&value, data_ + pos_, N);
    } else {
      for (int i = 0; i < N; ++i) {
        value |= static_cast<std::uint64_t>(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
      }
    }
    pos_ += N;
    return value;
  }

  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Fixed<4>())); }

  // Refusing negative numbers here lets callers cast the result to an unsigned type without
  // getting a huge count.
  std::int32_t Count(const char* what) {
    const std::int32_t count = I32();
    if (count < 0) [[unlikely]] FailNegative(what, count);
    return count;
  }

  [[noreturn, gnu::noinline]] void FailNegative(const char* what, std::int32_t count) const {
    Fail(std::string("negative ") + what + " " + std::to_string(count));
  }

  // A view of the text in the graph's copy of the stream; text that is not valid UTF-8
  // is replaced, in a copy the graph keeps.
  std::string_view LengthPrefixedString() {
    std::uint64_t length = U8();
    if (length >= 0x80) length = LongLength(length);
    // Must precede the view, which would otherwise reach past the end of the stream.
    Need(length);
    const std::string_view text(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    // The answer equals the text's size when all of it is valid. pos_ is already past the original
    // bytes, so a replacement of another length does not disturb the reading that follows.
    const std::size_t bad = FirstInvalidUtf8(text);
    if (bad == text.size()) [[likely]] return text;
    return graph_.AddText(SanitizeUtf8(text, bad));
  }

  // The rest of a length prefix whose first byte, `first`, has the high bit set.
  [[gnu::noinline]] std::uint64_t LongLength(std::uint64_t first) {
    std::uint64_t length = first & 0x7F;
    // Each byte adds 7 bits, lowest group first, and a clear high bit ends the prefix. AC 02 gives
    // 44 + (2 << 7) = 300.
    for (int i = 1;; ++i) {
      if (i == kMaxLengthPrefixBytes) Fail("string length prefix longer than 5 bytes");
      const std::uint8_t b = U8();
      length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Five groups can carry 35 bits, so a prefix of allowed size may still exceed a 31-bit length.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("string length " + std::to_string(length) + " out of range");
    }
    return length;
  }

  // Reads one UTF-8 encoded character. The lead byte tells how many continuation bytes follow, and
  // each of those adds 6 bits: C3 A9 gives (3 << 6) | 0x29 = 233. Unlike bad text in a string, a
  // bad lead or continuation byte fails the read instead of being replaced.
  std::uint32_t Utf8Char() {
    const std::uint8_t lead = U8();
    int extra;
    std::uint32_t codePoint;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      codePoint = lead & 0x07u;
    } else {
      Fail("invalid UTF-8 lead byte in a Char");
    }
    for (int i = 0; i < extra; ++i) {
      const std::uint8_t next = U8();
      if ((next & 0xC0) != 0x80) Fail("invalid UTF-8 continuation byte in a Char");
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return codePoint;
  }

  // Validates the code at the point where it is read, so an error names the record that declared
  // the type and not a later value.
  PrimitiveType ReadPrimitiveType() {
    const std::uint8_t code = U8();
    const auto type = static_cast<PrimitiveType>(code);
    if (!IsValuePrimitive(type)) Fail("invalid primitive type " + std::to_string(code));
    return type;
  }

  // Dispatches on the size: types of 1, 2, 4 or 8 bytes are stored as raw bits with their type,
  // and the remaining ones go to the slower path.
  Value ReadPrimitive(PrimitiveType type) {
    switch (PrimitiveSize(type)) {
      case 1: return Value::Primitive(type, Fixed<1>());
      case 2: return Value::Primitive(type, Fixed<2>());
      case 4: return Value::Primitive(type, Fixed<4>());
      case 8: return Value::Primitive(type, Fixed<8>());
      default: return ReadVariablePrimitive(type);
    }
  }

  // Char takes one to four bytes and Decimal is stored as text, so neither has a size known in
  // advance. Other types that end up here have no value form and fail.
  [[gnu::noinline]] Value ReadVariablePrimitive(PrimitiveType type) {
    if (type == PrimitiveType::Char) return Value::Primitive(type, Utf8Char());
    if (type == PrimitiveType::Decimal) return Value::Decimal(LengthPrefixedString());
    Fail(std::string("a value cannot have primitive type ") + ToString(type));
  }

  void ReadLibrary() {
    currentRecord_ = "BinaryLibrary";
    const std::int32_t id = I32();
    const std::string_view name = LengthPrefixedString();
    // emplace leaves an existing entry alone, so repeating a library with the same name is
    // accepted, while a different name is an error.
    const auto [it, added] = libraries_.emplace(id, name);
    if (!added && it->second != name) {
      Fail("library id " + std::to_string(id) + " defined twice with different names");
    }
  }

  // Looks only at libraries read so far, so a BinaryLibrary record must come before the first
  // class or type that names its id. The view answered points into the graph's text, not into the
  // map.
  std::string_view LibraryName(std::int32_t id) const {
    const auto it = libraries_.find(id);
    if (it == libraries_.end()) {
      Fail("class refers to library id " + std::to_string(id) +
           ", which no earlier BinaryLibrary record defines");
    }
    return it->second;
  }

  // Refuses codes above PrimitiveArray, so a corrupt byte cannot pass as a type without details
  // and shift everything read after it.
  BinaryType ReadBinaryType() {
    const std::uint8_t code = U8();
    if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail("invalid binary type " + std::to_string(code));
    }
    return static_cast<BinaryType>(code);
  }

  // Consumes exactly the details that the type has: a primitive code, a class name, or a class
  // name followed by a library id. The remaining types have none, and reading a byte for them
  // would misalign the stream.
  TypeInfo ReadTypeDetails(BinaryType type) {
    TypeInfo info;
    info.binaryType = type;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        info.primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        info.className = LengthPrefixedString();
        break;
      case BinaryType::Class:
        info.className = LengthPrefixedString();
        info.library = LibraryName(I32());
        break;
      default:
        break;
    }
    return info;
  }

  void Register(std::int32_t id, const IdTable::Entry& entry) {
    if (ids_.Add(id, entry) == nullptr) [[unlikely]] FailDuplicate(id);
  }

  [[noreturn, gnu::noinline]] void FailDuplicate(std::int32_t id) const {
    Fail("object id " + std::to_string(id) + " defined twice");
  }

  // An object of `valueCount` null values (counted against the budget first).
  Object& NewObject(Object::Kind kind, std::int32_t id, std::uint64_t valueCount,
                    const ClassLayout* definedLayout = nullptr) {
    Spend(valueCount);
    Object& object = graph_.AddObject(kind, id, static_cast<std::size_t>(valueCount));
    // Registered before the caller reads any values, so an object nested in this one can already
    // use its layout through ClassWithId.
    Register(id, {&object, nullptr, definedLayout});
    return object;
  }

  Object* ReadObject(RecordType type, int depth) {
    currentRecord_ = ToString(type);
    switch (type) {
      case RecordType::ClassWithId: {
        const std::int32_t id = I32();
        const std::int32_t metadataId = I32();
        // Objects made from ClassWithId register without a layout, so this id must name the record
        // that spelled out the class, not just another instance of it.
        const IdTable::Entry* metadata = ids_.Find(metadataId);
        if (metadata == nullptr || metadata->layout == nullptr) {
          Fail("ClassWithId refers to class metadata id " + std::to_string(metadataId) +
               ", which no earlier class record defines");
        }
        // Registering the new id may grow the id table, which `metadata` points into.
        const ClassLayout& layout = *metadata->layout;
        return ReadClassValues(NewObject(Object::Kind::Class, id, layout.memberNames.size()), layout, depth);
      }
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembers:
        return ReadClassRecord(type, depth);
      // Reached only from the top level: ReadSlot handles a string inside an object itself and
      // makes no Object for it.
      case RecordType::BinaryObjectString: {
        const std::int32_t id = I32();
        Object& object = NewObject(Object::Kind::String, id, 1);
        object.values()[0] = Value::String(LengthPrefixedString());
        return &object;
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const std::int32_t id = I32();
        const std::int32_t length = Count("array length");
        const TypeInfo element =
            type == RecordType::ArraySingleString ? TypeInfo::String() : TypeInfo{};
        return ReadArrayValues(id, BinaryArrayType::Single, element, {length}, {}, depth);
      }
      case RecordType::ArraySinglePrimitive: {
        const std::int32_t id = I32();
        const std::int32_t length = Count("array length");
        const TypeInfo element = TypeInfo::Primitive(ReadPrimitiveType());
        return ReadArrayValues(id, BinaryArrayType::Single, element, {length}, {}, depth);
      }
      case RecordType::BinaryArray:
        return ReadBinaryArray(depth);
      default:
        Fail("unexpected " + RecordName(static_cast<std::uint8_t>(type)));
    }
  }

  Object* ReadClassRecord(RecordType type, int depth) {
    const std::int32_t id = I32();
    ClassLayout layout;
    layout.name = LengthPrefixedString();
    const std::int32_t memberCount = Count("member count");
    Need(static_cast<std::uint64_t>(memberCount));  // every name takes at least a byte
    layout.memberNames.reserve(static_cast<std::size_t>(memberCount));
    for (std::int32_t i = 0; i < memberCount; ++i) {
      layout.memberNames.emplace_back(LengthPrefixedString());
    }
    layout.hasMemberTypes = type == RecordType::ClassWithMembersAndTypes ||
                            type == RecordType::SystemClassWithMembersAndTypes;
    if (layout.hasMemberTypes) {
      // The binary types of all members come first, then the details of each.
      Need(static_cast<std::uint64_t>(memberCount));
      layout.memberTypes.resize(static_cast<std::size_t>(memberCount));
      for (TypeInfo& member : layout.memberTypes) member.binaryType = ReadBinaryType();
      for (TypeInfo& member : layout.memberTypes) member = ReadTypeDetails(member.binaryType);
    }
    // The library id follows the member types. System classes carry none, and their library stays
    // empty.
    if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
      layout.library = LibraryName(I32());
    }
    // Stored in the graph before any object is made, because objects and id entries keep a pointer
    // to the layout.
    const ClassLayout& stored = graph_.AddLayout(std::move(layout));
    return ReadClassValues(NewObject(Object::Kind::Class, id, stored.memberNames.size(), &stored),
                           stored, depth);
  }

  // With declared types, a primitive member is bare bytes without a record type, so it must not go
  // through ReadSlot. Without declared types the answer is false and the member is read as a
  // record.
  static bool IsPrimitiveMember(const ClassLayout& layout, std::size_t index) {
    return layout.hasMemberTypes && layout.memberTypes[index].binaryType == BinaryType::Primitive;
  }

  Object* ReadClassValues(Object& object, const ClassLayout& layout, int depth) {
    object.SetLayout(&layout);
    const std::span<Value> values = object.values();
    const std::size_t count = values.size();
    // Nested records overwrite both fields. They are saved here and put back before each bare
    // primitive, so a truncation error names this object and not the last child.
    const char* recordName = currentRecord_;
    const std::size_t recordStart = recordOffset_;
    for (std::size_t i = 0; i < count;) {
      if (IsPrimitiveMember(layout, i)) {
        currentRecord_ = recordName;
        recordOffset_ = recordStart;
        values[i] = ReadPrimitive(layout.memberTypes[i].primitive);
        ++i;
        continue;
      }
      const std::size_t filled = ReadSlot(values.subspan(i), depth);
      // The first slot is already known not to be primitive. A null run of 3 starting at member 2
      // also covers members 3 and 4, which must not be primitives either, as those have bytes of
      // their own.
      for (std::size_t k = 1; k < filled; ++k) {
        if (IsPrimitiveMember(layout, i + k)) Fail("null run covers a primitive member");
      }
      i += filled;
    }
    currentRecord_ = "record";
    return &object;
  }

  Object* ReadBinaryArray(int depth) {
    const std::int32_t id = I32();
    const std::uint8_t shapeCode = U8();
    if (shapeCode > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
      Fail("invalid binary array type " + std::to_string(shapeCode));
    }
    const auto shape = static_cast<BinaryArrayType>(shapeCode);
    const std::int32_t rank = I32();
    if (rank < 1 || rank > Reader::kMaxRank) Fail("array rank " + std::to_string(rank) + " out of range");
    const bool single = shape == BinaryArrayType::Single || shape == BinaryArrayType::SingleOffset;
    // The two single shapes have exactly one dimension; the others accept up to Reader::kMaxRank.
    if (single && rank != 1) Fail("single-dimension array with rank " + std::to_string(rank));
    std::vector<std::int32_t> lengths;
    lengths.reserve(static_cast<std::size_t>(rank));
    for (std::int32_t i = 0; i < rank; ++i) lengths.push_back(Count("array length"));
    std::vector<std::int32_t> lowerBounds;
    // Only the offset shapes store lower bounds, one per dimension, after all the lengths. For the
    // others the list stays empty.
    if (shape == BinaryArrayType::SingleOffset || shape == BinaryArrayType::JaggedOffset ||
        shape == BinaryArrayType::RectangularOffset) {
      for (std::int32_t i = 0; i < rank; ++i) lowerBounds.push_back(I32());
    }
    const TypeInfo element = ReadTypeDetails(ReadBinaryType());
    return ReadArrayValues(id, shape, element, std::move(lengths), std::move(lowerBounds), depth);
  }

  Object* ReadArrayValues(std::int32_t id, BinaryArrayType shape, const TypeInfo& element,
                          std::vector<std::int32_t> lengths, std::vector<std::int32_t> lowerBounds,
                          int depth) {
    std::uint64_t total = 1;
    for (std::int32_t length : lengths) {
      total *= static_cast<std::uint64_t>(length);
      // Tested after every factor, not once at the end: four lengths of 65536 multiply to 2^64,
      // which would wrap to 0 and pass. A zero length makes the total 0, and the array then has no
      // elements.
      if (total > budget_) Fail("array of more elements than a stream of this size can hold");
    }
    const bool primitive = element.binaryType == BinaryType::Primitive;
    if (primitive) {
      const int size = PrimitiveSize(element.primitive);
      // Bare primitives need their full size in the stream, so a short one fails before the
      // elements are allocated. A type without a fixed size counts as one byte, the least it can
      // take.
      Need(total * static_cast<std::uint64_t>(size > 0 ? size : 1));
    }
    Object& object = NewObject(Object::Kind::Array, id, total);
    object.SetArrayShape(shape, element, std::move(lengths), std::move(lowerBounds));
    const std::span<Value> values = object.values();
    // Saved for the same reason as in ReadClassValues, though an array of primitives has no
    // children that could overwrite them.
    const char* recordName = currentRecord_;
    const std::size_t recordStart = recordOffset_;
    for (std::size_t i = 0; i < values.size();) {
      if (primitive) {
        currentRecord_ = recordName;
        recordOffset_ = recordStart;
        values[i++] = ReadPrimitive(element.primitive);
      } else {
        // Steps by the slots filled, so a single null run can cover many elements.
        i += ReadSlot(values.subspan(i), depth);
      }
    }
    currentRecord_ = "record";
    return &object;
  }

  // Reads the record that fills slots.front(); answers how many slots it filled (a null
  // run fills several, never more than slots.size()).
  std::size_t ReadSlot(std::span<Value> slots, int depth) {
    Value& slot = slots.front();
    // Loops because a BinaryLibrary record may stand before the value's own record and fills no
    // slot itself.
    for (;;) {
      recordOffset_ = pos_;
      currentRecord_ = "record";
      const std::uint8_t type = U8();
      switch (static_cast<RecordType>(type)) {
        case RecordType::ObjectNull:
          // Slots are null from the start, so null records only need to be counted.
          return 1;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          currentRecord_ = ToString(static_cast<RecordType>(type));
          const std::int64_t run =
              type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple) ? I32() : U8();
          // A run of zero would keep the caller's loop from advancing, and one longer than the
          // slots left would carry it past the end of this object.
          if (run < 1 || static_cast<std::uint64_t>(run) > slots.size()) FailNullRun(run, slots.size());
          return static_cast<std::size_t>(run);
        }
        case RecordType::MemberReference:
          currentRecord_ = "MemberReference";
          // The target may not have been read yet, so the slot stays null until Resolve. Its
          // address stays good because the graph's value blocks do not move.
          fixups_.push_back({&slot, I32(), recordOffset_});
          return 1;
        case RecordType::MemberPrimitiveTyped:
          currentRecord_ = "MemberPrimitiveTyped";
          slot = ReadPrimitive(ReadPrimitiveType());
          return 1;
        case RecordType::BinaryObjectString: {
          currentRecord_ = "BinaryObjectString";
          const std::int32_t id = I32();
          slot = Value::String(LengthPrefixedString());
          // The id leads to the slot that holds the text; Resolve copies the value from there for
          // later references.
          Register(id, {nullptr, &slot, nullptr});
          return 1;
        }
        case RecordType::BinaryLibrary:
          ReadLibrary();
          continue;
        default:
          break;
      }
      // Each level of nesting recurses through ReadObject and back into ReadSlot, so the depth
      // limit also bounds the use of the call stack.
      if (!IsObjectRecord(type) || depth + 1 > Reader::kMaxDepth) [[unlikely]] FailSlot(type);
      Object* child = ReadObject(static_cast<RecordType>(type), depth + 1);
      // An object that refers back to one of its parents does so by MemberReference, so cycles are
      // closed in Resolve and not by recursion here.
      slot = Value::Reference(child);
      return 1;
    }
  }

  [[noreturn, gnu::noinline]] void FailSlot(std::uint8_t type) const {
    if (!IsObjectRecord(type)) Fail("unexpected " + RecordName(type) + " as a member value");
    Fail("objects nested more than 64 deep");
  }

  [[noreturn, gnu::noinline]] void FailNullRun(std::int64_t run, std::size_t slotsLeft) const {
    Fail("null run of " + std::to_string(run) + " where " + std::to_string(slotsLeft) + " slots are left");
  }

  // Fills the queued slots. Their order does not matter: string text was stored while reading, so
  // no fixup depends on the result of another.
  void Resolve() {
    for (const Fixup& fixup : fixups_) {
      const IdTable::Entry* target = ids_.Find(fixup.id);
      if (target == nullptr) {
        // Points the error at the MemberReference record itself, since reading has long moved on.
        recordOffset_ = fixup.offset;
        Fail("reference to object id " + std::to_string(fixup.id) +
             ", which the stream does not define");
      }
      // Strings are values: a reference to one gets its text.
      if (target->string != nullptr) {
        *fixup.slot = *target->string;
      } else if (target->object->kind() == Object::Kind::String) {
        *fixup.slot = target->object->values().front();
      } else {
        *fixup.slot = Value::Reference(target->object);
      }
    }
  }

  Graph& graph_;
  const std::uint8_t* data_ = nullptr;  // the graph's copy of the stream
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t recordOffset_ = 0;
  const char* currentRecord_ = "SerializedStreamHeader";
  std::uint64_t budget_;
  IdTable ids_;
  std::unordered_map<std::int32_t, std::string_view> libraries_;
  std::vector<Fixup> fixups_;
};

}  // namespace

Graph Reader::Read(std::span<const std::uint8_t> bytes) {
  // Moving a graph keeps its addresses, so the views and pointers made while parsing hold in the
  // one returned. If Run throws, the partly built graph is destroyed here and the caller gets
  // none.
  Graph graph;
  StreamReader(bytes, graph).Run();
  return graph;
}

}  // namespace engine::nrbf
