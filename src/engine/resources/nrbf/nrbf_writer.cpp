/*
 * Turns an object graph into NRBF bytes in two layers: Writer appends single records to one
 * buffer, and GraphWriter decides which records to write and in what order. WriteGraph writes the
 * header, then drains a queue of objects that starts with the root and grows as references are
 * met. Objects, strings and libraries all draw their ids from the same NewId. BeginClass and the
 * array methods write only the start of a record, so the caller must follow them at once with
 * exactly the member or element values they announce.
 */
#include "engine/resources/nrbf/nrbf_writer.h"

#include <cstring>
#include <deque>
#include <unordered_map>

#include <utf8cpp/utf8.h>

namespace engine::nrbf {

namespace {
constexpr std::size_t kMaxShortNullRun = 255;  // ObjectNullMultiple256 holds a byte
}

Writer::Writer() { out_.reserve(kReservedBytes); }

void Writer::Header(std::int32_t rootId) {
  Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
  Int32(rootId);
  Int32(-1);  // header id, as .NET writes it outside remoting
  Int32(1);   // major version
  Int32(0);   // minor version
}

// Returns the id of a known library, or writes a BinaryLibrary record on the spot and returns its
// new id. Because a new name emits a whole record, this must not be called in the middle of
// another record unless the name is already registered.
std::int32_t Writer::Library(std::string_view fullName) {
  for (const auto& [name, id] : libraryIds_) {
    if (name == fullName) return id;
  }
  const std::int32_t id = NewId();
  libraryIds_.emplace_back(std::string(fullName), id);
  Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
  Int32(id);
  LengthPrefixed(fullName);
  return id;
}

// The first object of a layout carries the full class description; later ones write only
// ClassWithId, their own id and the id of that first object. Layouts are matched by address, so a
// layout must stay alive and in place while the Writer is used, and an equal layout at another
// address is described again.
void Writer::BeginClass(const ClassLayout& layout, std::int32_t objectId) {
  for (const auto& [known, metadataId] : layoutIds_) {
    if (known == &layout) {
      Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
      Int32(objectId);
      Int32(metadataId);
      return;
    }
  }
  // Libraries go before the record that names them.
  const std::int32_t libraryId = layout.library.empty() ? 0 : Library(layout.library);
  // Registers the member types' libraries now, so that the lookup in TypeDetails finds each one
  // and does not insert a library record inside the class record.
  if (layout.hasMemberTypes) {
    for (const TypeInfo& type : layout.memberTypes) {
      if (type.binaryType == BinaryType::Class) Library(type.library);
    }
  }
  layoutIds_.emplace_back(&layout, objectId);
  RecordType record;
  if (layout.hasMemberTypes) {
    record = layout.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                    : RecordType::ClassWithMembersAndTypes;
  } else {
    record = layout.library.empty() ? RecordType::SystemClassWithMembers
                                    : RecordType::ClassWithMembers;
  }
  Byte(static_cast<std::uint8_t>(record));
  Int32(objectId);
  LengthPrefixed(layout.name);
  Int32(static_cast<std::int32_t>(layout.memberNames.size()));
  for (const std::string& name : layout.memberNames) LengthPrefixed(name);
  if (layout.hasMemberTypes) {
    // All type bytes come first, then all details. Members typed Primitive Int32, String and Class
    // give the bytes 0, 1, 4, followed by the byte 8, nothing for the string, and the class name
    // with its library id.
    for (const TypeInfo& type : layout.memberTypes) Byte(static_cast<std::uint8_t>(type.binaryType));
    for (const TypeInfo& type : layout.memberTypes) TypeDetails(type);
  }
  if (!layout.library.empty()) Int32(libraryId);
}

void Writer::Single(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Fixed(bits, 4);
}

void Writer::Double(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Fixed(bits, 8);
}

// Writes the bare value without its type, so the reader must know the type from a class layout, an
// array header or the byte BoxedPrimitive puts in front. Null, String and None have no bare form
// and throw.
void Writer::Primitive(const Value& value) {
  const PrimitiveType type = value.primitive();
  const int size = PrimitiveSize(type);
  if (size > 0) {
    Fixed(value.bits(), size);
  } else if (type == PrimitiveType::Decimal) {
    LengthPrefixed(value.text());
  } else if (type == PrimitiveType::Char) {
    // Unchecked: a Char is written back exactly as it was read, whatever it holds.
    const auto c = static_cast<std::uint32_t>(value.bits());
    char bytes[4];
    const char* end = utf8::unchecked::append(c, bytes);
    for (const char* b = bytes; b != end; ++b) Byte(static_cast<std::uint8_t>(*b));
  } else {
    throw FormatError(std::string("NRBF writer: not a primitive value: ") + ToString(type));
  }
}

// Takes a fresh id on every call, so equal texts are written as separate string objects.
void Writer::String(std::string_view text) {
  Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
  Int32(NewId());
  LengthPrefixed(text);
}

// Picks the shortest record for a run: one null is an ObjectNull, 255 still fit the one-byte
// count, and 256 need the four-byte count. A count of zero writes nothing.
void Writer::Nulls(std::size_t count) {
  if (count == 1) {
    Null();
  } else if (count > 1 && count <= kMaxShortNullRun) {
    Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
    Byte(static_cast<std::uint8_t>(count));
  } else if (count > kMaxShortNullRun) {
    Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
    Int32(static_cast<std::int32_t>(count));
  }
}

void Writer::Reference(std::int32_t id) {
  Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
  Int32(id);
}

void Writer::BoxedPrimitive(const Value& value) {
  Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
  Byte(static_cast<std::uint8_t>(value.primitive()));
  Primitive(value);
}

void Writer::ArraySingleObject(std::int32_t id, std::int32_t length) {
  Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
  Int32(id);
  Int32(length);
}

void Writer::ArraySingleString(std::int32_t id, std::int32_t length) {
  Byte(static_cast<std::uint8_t>(RecordType::ArraySingleString));
  Int32(id);
  Int32(length);
}

void Writer::ArraySinglePrimitive(std::int32_t id, PrimitiveType type, std::int32_t length) {
  Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
  Int32(id);
  Int32(length);
  Byte(static_cast<std::uint8_t>(type));
}

// The rank is taken from the number of lengths. Bounds are written as passed, so an offset shape
// needs one per dimension and the other shapes need an empty list. The element's library is
// registered before the record begins, for the same reason as in BeginClass.
void Writer::BinaryArray(std::int32_t id, BinaryArrayType shape,
                         const std::vector<std::int32_t>& lengths,
                         const std::vector<std::int32_t>& lowerBounds, const TypeInfo& element) {
  if (element.binaryType == BinaryType::Class) Library(element.library);
  Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
  Int32(id);
  Byte(static_cast<std::uint8_t>(shape));
  Int32(static_cast<std::int32_t>(lengths.size()));
  for (std::int32_t length : lengths) Int32(length);
  for (std::int32_t bound : lowerBounds) Int32(bound);
  Byte(static_cast<std::uint8_t>(element.binaryType));
  TypeDetails(element);
}

// Writes the low bytes of the value, least significant first: the float 1.0 has the bits
// 0x3F800000 and becomes 00 00 80 3F.
void Writer::Fixed(std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The length goes out in groups of seven bits, lowest first, with the high bit set on every byte
// but the last. A length of 300 becomes AC 02; an empty text is the single byte 00.
void Writer::LengthPrefixed(std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  while (length >= 0x80) {
    Byte(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  Byte(static_cast<std::uint8_t>(length));
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  out_.insert(out_.end(), begin, begin + text.size());
}

// Writes what the type byte alone leaves open. String, Object, ObjectArray and StringArray need
// nothing more.
void Writer::TypeDetails(const TypeInfo& type) {
  switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      Byte(static_cast<std::uint8_t>(type.primitive));
      break;
    case BinaryType::SystemClass:
      LengthPrefixed(type.className);
      break;
    case BinaryType::Class:
      LengthPrefixed(type.className);
      Int32(Library(type.library));
      break;
    default:
      break;
  }
}

namespace {

class GraphWriter {
 public:
  std::vector<std::uint8_t> Run(const Graph& graph) {
    const Object* root = graph.root();
    if (root == nullptr) throw FormatError("NRBF writer: the graph has no root");
    // Gives the root its id and queues it, which also starts the loop below.
    writer_.Header(IdOf(*root));
    while (!queue_.empty()) {
      const Object* next = queue_.front();
      queue_.pop_front();
      WriteObject(*next);
    }
    writer_.End();
    return writer_.Take();
  }

 private:
  // Hands out an id at first sight and queues the object in the same step, so each object is
  // queued once and a reference can be written before its target. This lets cycles end, and the
  // queue keeps deep graphs from deepening the call stack.
  std::int32_t IdOf(const Object& object) {
    const auto [it, added] = ids_.emplace(&object, 0);
    if (added) {
      it->second = writer_.NewId();
      queue_.push_back(&object);
    }
    return it->second;
  }

  void WriteObject(const Object& object) {
    const std::int32_t id = ids_.at(&object);
    switch (object.kind()) {
      case Object::Kind::String: {
        // Only a root can be a string object: references to strings are values.
        writer_.String(object.values().empty() ? std::string_view() : object.values().front().text());
        return;
      }
      case Object::Kind::Class:
        WriteClass(object, id);
        return;
      case Object::Kind::Array:
        WriteArray(object, id);
        return;
    }
  }

  void WriteClass(const Object& object, std::int32_t id) {
    const ClassLayout& layout = *object.layout();
    writer_.BeginClass(layout, id);
    for (std::size_t i = 0; i < object.values().size(); ++i) {
      const Value& value = object.values()[i];
      // A member with a declared primitive type is stored bare, so a value of another type would
      // shift everything read after it; hence the check. Without member types, primitives go
      // through WriteRecord, which stores their type.
      if (layout.hasMemberTypes && layout.memberTypes[i].binaryType == BinaryType::Primitive) {
        if (!value.Is(layout.memberTypes[i].primitive)) {
          throw FormatError("NRBF writer: member " + layout.memberNames[i] + " of " +
                            std::string(layout.name) + " is not a " +
                            ToString(layout.memberTypes[i].primitive));
        }
        writer_.Primitive(value);
      } else {
        WriteRecord(value);
      }
    }
  }

  void WriteArray(const Object& object, std::int32_t id) {
    const TypeInfo& element = object.elementType();
    const auto& values = object.values();
    // The short array records have no room for a shape, several lengths or lower bounds, so
    // anything but a plain one-dimensional array falls through to BinaryArray, as do element types
    // without a short record.
    const bool single = object.arrayType() == BinaryArrayType::Single && object.lengths().size() == 1;
    const auto length = static_cast<std::int32_t>(values.size());
    const bool primitive = element.binaryType == BinaryType::Primitive;
    if (single && primitive) {
      writer_.ArraySinglePrimitive(id, element.primitive, length);
    } else if (single && element.binaryType == BinaryType::String) {
      writer_.ArraySingleString(id, length);
    } else if (single && element.binaryType == BinaryType::Object) {
      writer_.ArraySingleObject(id, length);
    } else {
      writer_.BinaryArray(id, object.arrayType(), object.lengths(), object.lowerBounds(), element);
    }
    for (std::size_t i = 0; i < values.size();) {
      if (primitive) {
        if (!values[i].Is(element.primitive)) {
          throw FormatError("NRBF writer: array element is not a " +
                            std::string(ToString(element.primitive)));
        }
        writer_.Primitive(values[i++]);
        continue;
      }
      // Nulls next to each other share one record that counts as several elements: null, null,
      // null, "a" gives one run of three and one string.
      std::size_t run = 0;
      while (i + run < values.size() && values[i + run].IsNull()) ++run;
      if (run > 0) {
        writer_.Nulls(run);
        i += run;
      } else {
        WriteRecord(values[i++]);
      }
    }
  }

  // Writes a value in a slot with no fixed primitive type; the leading record byte tells the
  // reader what follows.
  void WriteRecord(const Value& value) {
    switch (value.kind()) {
      case Value::Kind::Null:
        writer_.Null();
        return;
      case Value::Kind::Primitive:
        writer_.BoxedPrimitive(value);
        return;
      case Value::Kind::String:
        writer_.String(value.text());
        return;
      case Value::Kind::Object:
        if (value.object()->kind() == Object::Kind::String) {
          writer_.String(value.object()->values().front().text());
        } else {
          writer_.Reference(IdOf(*value.object()));
        }
        return;
    }
  }

  Writer writer_;
  // Keyed by address, so the graph's objects must stay in place until Run returns.
  std::unordered_map<const Object*, std::int32_t> ids_;
  std::deque<const Object*> queue_;
};

}  // namespace

// Each call starts with a new GraphWriter, so no ids, libraries or layouts carry over between
// streams. A FormatError leaves the caller with no partial output.
std::vector<std::uint8_t> WriteGraph(const Graph& graph) { return GraphWriter().Run(graph); }

}  // namespace engine::nrbf
