#include "engine/resources/nrbf/nrbf_reader.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::nrbf {
namespace {

constexpr std::uint8_t kHighestRecordType = 22;
constexpr int kMaxLengthPrefixBytes = 5;  // 7 bits each: enough for a 31-bit length
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

bool IsKnownRecordType(std::uint8_t type) {
  return type <= 17 || type == 21 || type == kHighestRecordType;
}

std::string RecordName(std::uint8_t type) {
  const std::string name =
      IsKnownRecordType(type) ? ToString(static_cast<RecordType>(type)) : "unknown record";
  return name + " (type " + std::to_string(type) + ")";
}

// Length of the valid UTF-8 sequence at s[i..], or 0 when it is not one.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  std::uint32_t codePoint;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
  }
  const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
  return length;
}

// Replaces every invalid UTF-8 sequence by U+FFFD; valid text comes back unchanged.
std::string SanitizeUtf8(std::string text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) return text;
  std::string out = text.substr(0, i);
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += kReplacementCharacter;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

// Where each object id of the stream lives: an object of the graph, or a string value
// held in a slot of one (strings get ids but no object of their own, which keeps the
// common case cheap). .NET numbers objects 1, 2, 3, … and inline value types -1, -2, …,
// so ids of either sign up to a bound set by the input size (every record with an id
// takes at least 5 bytes) go to flat tables; any other (hostile) id to a hash map.
class IdTable {
 public:
  struct Entry {
    Object* object = nullptr;
    Object* stringOwner = nullptr;
    std::size_t stringIndex = 0;
    bool IsSet() const { return object != nullptr || stringOwner != nullptr; }
  };

  explicit IdTable(std::size_t inputBytes)
      : bound_(static_cast<std::int64_t>(inputBytes / kMinIdRecordBytes + 1)),
        positive_(static_cast<std::size_t>(bound_) + 1),
        negative_(static_cast<std::size_t>(bound_) + 1) {}

  // False when the id is taken already.
  bool Add(std::int32_t id, const Entry& entry) {
    Entry* slot = Dense(id);
    if (slot == nullptr) slot = &sparse_[id];
    if (slot->IsSet()) return false;
    *slot = entry;
    return true;
  }

  const Entry* Find(std::int32_t id) {
    const Entry* slot = Dense(id);
    if (slot == nullptr) {
      const auto it = sparse_.find(id);
      slot = it != sparse_.end() ? &it->second : nullptr;
    }
    return slot != nullptr && slot->IsSet() ? slot : nullptr;
  }

 private:
  static constexpr std::size_t kMinIdRecordBytes = 5;

  Entry* Dense(std::int32_t id) {
    const std::int64_t wide = id;
    if (wide >= 0 && wide <= bound_) return &positive_[static_cast<std::size_t>(wide)];
    if (wide < 0 && -wide <= bound_) return &negative_[static_cast<std::size_t>(-wide)];
    return nullptr;
  }

  std::int64_t bound_;
  std::vector<Entry> positive_;
  std::vector<Entry> negative_;
  std::unordered_map<std::int32_t, Entry> sparse_;
};

class StreamReader {
 public:
  explicit StreamReader(std::span<const std::uint8_t> bytes)
      : data_(bytes.data()), size_(bytes.size()), budget_(bytes.size() + Reader::kFreeNullValues),
        ids_(bytes.size()) {}

  Graph Run() {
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
    Resolve();
    const IdTable::Entry* root = ids_.Find(rootId);
    if (root == nullptr || root->object == nullptr) {
      recordOffset_ = 0;
      Fail("root object id " + std::to_string(rootId) + " is not in the stream");
    }
    graph_.SetRoot(root->object);
    return std::move(graph_);
  }

 private:
  struct Fixup {
    Object* owner;
    std::size_t index;
    std::int32_t id;
    std::size_t offset;
  };

  [[noreturn]] void Fail(const std::string& what) const {
    throw FormatError("NRBF: " + what + " at offset " + std::to_string(recordOffset_));
  }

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

  void Need(std::uint64_t count) const {
    if (count > Remaining()) [[unlikely]] FailTruncated(count);
  }

  [[noreturn, gnu::noinline]] void FailTruncated(std::uint64_t count) const {
    Fail("truncated " + std::string(currentRecord_) + ": needs " + std::to_string(count) +
         " more bytes, " + std::to_string(Remaining()) + " left");
  }

  void Spend(std::uint64_t values) {
    if (values > budget_) Fail("more values than a stream of this size can hold");
    budget_ -= values;
  }

  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }

  std::uint64_t LittleEndian(int bytes) {
    Need(static_cast<std::uint64_t>(bytes));
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      value |= static_cast<std::uint64_t>(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
    }
    pos_ += static_cast<std::size_t>(bytes);
    return value;
  }

  std::int32_t I32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4)));
  }

  std::int32_t Count(const char* what) {
    const std::int32_t count = I32();
    if (count < 0) Fail(std::string("negative ") + what + " " + std::to_string(count));
    return count;
  }

  std::string LengthPrefixedString() {
    std::uint64_t length = 0;
    for (int i = 0;; ++i) {
      if (i == kMaxLengthPrefixBytes) Fail("string length prefix longer than 5 bytes");
      const std::uint8_t b = U8();
      length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("string length " + std::to_string(length) + " out of range");
    }
    Need(length);
    std::string text(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return SanitizeUtf8(std::move(text));
  }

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

  PrimitiveType ReadPrimitiveType() {
    const std::uint8_t code = U8();
    const auto type = static_cast<PrimitiveType>(code);
    if (!IsValuePrimitive(type)) Fail("invalid primitive type " + std::to_string(code));
    return type;
  }

  Value ReadPrimitive(PrimitiveType type) {
    const int size = PrimitiveSize(type);
    if (size > 0) return Value::Primitive(type, LittleEndian(size));
    if (type == PrimitiveType::Char) return Value::Primitive(type, Utf8Char());
    if (type == PrimitiveType::Decimal) return Value::Decimal(LengthPrefixedString());
    Fail(std::string("a value cannot have primitive type ") + ToString(type));
  }

  void ReadLibrary() {
    currentRecord_ = "BinaryLibrary";
    const std::int32_t id = I32();
    std::string name = LengthPrefixedString();
    const auto [it, added] = libraries_.emplace(id, name);
    if (!added && it->second != name) {
      Fail("library id " + std::to_string(id) + " defined twice with different names");
    }
  }

  const std::string& LibraryName(std::int32_t id) const {
    const auto it = libraries_.find(id);
    if (it == libraries_.end()) {
      Fail("class refers to library id " + std::to_string(id) +
           ", which no earlier BinaryLibrary record defines");
    }
    return it->second;
  }

  BinaryType ReadBinaryType() {
    const std::uint8_t code = U8();
    if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail("invalid binary type " + std::to_string(code));
    }
    return static_cast<BinaryType>(code);
  }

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
    if (!ids_.Add(id, entry)) Fail("object id " + std::to_string(id) + " defined twice");
  }

  Object& NewObject(Object::Kind kind, std::int32_t id) {
    Object& object = graph_.AddObject(kind, id);
    Register(id, {&object, nullptr, 0});
    return object;
  }

  Object* ReadObject(RecordType type, int depth) {
    currentRecord_ = ToString(type);
    switch (type) {
      case RecordType::ClassWithId: {
        const std::int32_t id = I32();
        const std::int32_t metadataId = I32();
        const auto it = layouts_.find(metadataId);
        if (it == layouts_.end()) {
          Fail("ClassWithId refers to class metadata id " + std::to_string(metadataId) +
               ", which no earlier class record defines");
        }
        return ReadClassValues(id, it->second, depth);
      }
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembers:
        return ReadClassRecord(type, depth);
      case RecordType::BinaryObjectString: {
        const std::int32_t id = I32();
        Object& object = NewObject(Object::Kind::String, id);
        Spend(1);
        object.values().push_back(Value::String(LengthPrefixedString()));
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
      layout.memberNames.push_back(LengthPrefixedString());
    }
    layout.hasMemberTypes = type == RecordType::ClassWithMembersAndTypes ||
                            type == RecordType::SystemClassWithMembersAndTypes;
    if (layout.hasMemberTypes) {
      Need(static_cast<std::uint64_t>(memberCount));
      std::vector<BinaryType> kinds;
      kinds.reserve(static_cast<std::size_t>(memberCount));
      for (std::int32_t i = 0; i < memberCount; ++i) kinds.push_back(ReadBinaryType());
      layout.memberTypes.reserve(kinds.size());
      for (BinaryType kind : kinds) layout.memberTypes.push_back(ReadTypeDetails(kind));
    }
    if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
      layout.library = LibraryName(I32());
    }
    const ClassLayout& stored = graph_.AddLayout(std::move(layout));
    layouts_.emplace(id, &stored);
    return ReadClassValues(id, &stored, depth);
  }

  bool IsPrimitiveMember(const ClassLayout& layout, std::size_t index) const {
    return layout.hasMemberTypes && layout.memberTypes[index].binaryType == BinaryType::Primitive;
  }

  Object* ReadClassValues(std::int32_t id, const ClassLayout* layout, int depth) {
    Object& object = NewObject(Object::Kind::Class, id);
    object.SetLayout(layout);
    const std::size_t count = layout->memberNames.size();
    Spend(count);
    object.values().resize(count);
    const char* recordName = currentRecord_;
    const std::size_t recordStart = recordOffset_;
    for (std::size_t i = 0; i < count;) {
      if (IsPrimitiveMember(*layout, i)) {
        currentRecord_ = recordName;
        recordOffset_ = recordStart;
        object.values()[i] = ReadPrimitive(layout->memberTypes[i].primitive);
        ++i;
        continue;
      }
      const std::size_t filled = ReadSlot(object, i, count - i, depth);
      for (std::size_t k = 1; k < filled; ++k) {
        if (IsPrimitiveMember(*layout, i + k)) Fail("null run covers a primitive member");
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
    if (single && rank != 1) Fail("single-dimension array with rank " + std::to_string(rank));
    std::vector<std::int32_t> lengths;
    lengths.reserve(static_cast<std::size_t>(rank));
    for (std::int32_t i = 0; i < rank; ++i) lengths.push_back(Count("array length"));
    std::vector<std::int32_t> lowerBounds;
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
      if (total > budget_) Fail("array of more elements than a stream of this size can hold");
    }
    const bool primitive = element.binaryType == BinaryType::Primitive;
    if (primitive) {
      const int size = PrimitiveSize(element.primitive);
      Need(total * static_cast<std::uint64_t>(size > 0 ? size : 1));
    }
    Object& object = NewObject(Object::Kind::Array, id);
    object.SetArrayShape(shape, element, std::move(lengths), std::move(lowerBounds));
    Spend(total);
    const auto count = static_cast<std::size_t>(total);
    object.values().resize(count);
    const char* recordName = currentRecord_;
    const std::size_t recordStart = recordOffset_;
    for (std::size_t i = 0; i < count;) {
      if (primitive) {
        currentRecord_ = recordName;
        recordOffset_ = recordStart;
        object.values()[i++] = ReadPrimitive(element.primitive);
      } else {
        i += ReadSlot(object, i, count - i, depth);
      }
    }
    currentRecord_ = "record";
    return &object;
  }

  // Reads the record that fills slot `index` of `owner`; answers how many slots it
  // filled (a null run fills several, never more than `slotsLeft`).
  std::size_t ReadSlot(Object& owner, std::size_t index, std::size_t slotsLeft, int depth) {
    for (;;) {
      recordOffset_ = pos_;
      currentRecord_ = "record";
      const std::uint8_t type = U8();
      switch (static_cast<RecordType>(type)) {
        case RecordType::ObjectNull:
          return 1;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          currentRecord_ = ToString(static_cast<RecordType>(type));
          const std::int64_t run =
              type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple) ? I32() : U8();
          if (run < 1 || static_cast<std::uint64_t>(run) > slotsLeft) {
            Fail("null run of " + std::to_string(run) + " where " + std::to_string(slotsLeft) +
                 " slots are left");
          }
          return static_cast<std::size_t>(run);
        }
        case RecordType::MemberReference:
          currentRecord_ = "MemberReference";
          fixups_.push_back({&owner, index, I32(), recordOffset_});
          return 1;
        case RecordType::MemberPrimitiveTyped:
          currentRecord_ = "MemberPrimitiveTyped";
          owner.values()[index] = ReadPrimitive(ReadPrimitiveType());
          return 1;
        case RecordType::BinaryObjectString: {
          currentRecord_ = "BinaryObjectString";
          const std::int32_t id = I32();
          owner.values()[index] = Value::String(LengthPrefixedString());
          Register(id, {nullptr, &owner, index});
          return 1;
        }
        case RecordType::BinaryLibrary:
          ReadLibrary();
          continue;
        default:
          break;
      }
      if (!IsObjectRecord(type)) Fail("unexpected " + RecordName(type) + " as a member value");
      if (depth + 1 > Reader::kMaxDepth) Fail("objects nested more than 64 deep");
      Object* child = ReadObject(static_cast<RecordType>(type), depth + 1);
      owner.values()[index] = Value::Reference(child);
      return 1;
    }
  }

  void Resolve() {
    for (const Fixup& fixup : fixups_) {
      const IdTable::Entry* target = ids_.Find(fixup.id);
      if (target == nullptr) {
        recordOffset_ = fixup.offset;
        Fail("reference to object id " + std::to_string(fixup.id) +
             ", which the stream does not define");
      }
      // Strings are values: a reference to one gets a copy of its text.
      if (target->stringOwner != nullptr) {
        fixup.owner->values()[fixup.index] = target->stringOwner->values()[target->stringIndex];
      } else if (target->object->kind() == Object::Kind::String) {
        fixup.owner->values()[fixup.index] = target->object->values().front();
      } else {
        fixup.owner->values()[fixup.index] = Value::Reference(target->object);
      }
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t recordOffset_ = 0;
  const char* currentRecord_ = "SerializedStreamHeader";
  std::uint64_t budget_;
  Graph graph_;
  IdTable ids_;
  std::unordered_map<std::int32_t, const ClassLayout*> layouts_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::vector<Fixup> fixups_;
};

}  // namespace

Graph Reader::Read(std::span<const std::uint8_t> bytes) { return StreamReader(bytes).Run(); }

}  // namespace engine::nrbf
