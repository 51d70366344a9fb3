/*
 * Converts the save record to and from .NET's binary serialization format, NRBF. Writing walks the
 * field tables four times, so the root comes first, then its lists, their arrays and last the
 * records, with ids tying the levels together. Reading tries the direct reader first; if that
 * gives no record, the bytes become an object graph, which is searched by member name and checked
 * by type. Both directions take names and order from the same tables. Faults inside travel as
 * FormatError, and the public functions turn them into the result's error text.
 */
#include "data/play_data_nrbf.h"

#include <array>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "data/play_data_fields.h"
#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_text.h"
#include "engine/resources/nrbf/nrbf_writer.h"

namespace {

namespace nrbf = engine::nrbf;
namespace fields = play_data_fields;
using fields::Table;
using fields::Wire;
using nrbf::ClassLayout;
using nrbf::FormatError;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using PlayData = PlayInfo::PlayData;

constexpr std::string_view kPlayDataClass = Table<PlayData>::kClass;
// .NET spells a generic list's class name with the assembly-qualified name of its element type, so
// the list of strings needs this long form rather than plain System.String.
constexpr char kStringTypeName[] =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::int32_t kListVersion = 0;  // List<T>'s change counter; readers ignore it

// The outer brackets enclose the type arguments, the inner pair one assembly-qualified name, whose
// own commas would otherwise read as separators between arguments.
std::string ListClassOf(std::string_view elementTypeName) {
  std::string name(fields::kListClassPrefix);
  name.append("[[").append(elementTypeName).append("]]");
  return name;
}

TypeInfo Int32Type() { return TypeInfo::Primitive(PrimitiveType::Int32); }
TypeInfo UserType(std::string_view name) { return TypeInfo::Class(name, kSaveLibraryName); }

// ---- layouts ---------------------------------------------------------------------

// Layouts, each built once; the writer tells first and later objects of a class apart
// by the layout's address. Layouts view their names, so the composed names live in
// statics of their own.

// The names around a list of records: "List`1[[Define+CatInfo, Catdash, ...]]" and
// "Define+CatInfo[]".
struct ListNames {
  std::string list;
  std::string array;
};

// One static per record type, so the strings keep their addresses for as long as the layouts and
// member types that view them are in use.
template <class Record>
const ListNames& ListNamesOf() {
  static const ListNames names = [] {
    std::string element(Table<Record>::kClass);
    element.append(", ").append(kSaveLibraryName);
    std::string array(Table<Record>::kClass);
    array.append("[]");
    return ListNames{ListClassOf(element), std::move(array)};
  }();
  return names;
}

const std::string& StringListName() {
  static const std::string name = ListClassOf(kStringTypeName);
  return name;
}

// listName is viewed, not copied, so it must outlive the layout. ListRecord writes its three
// values in exactly this member order. The library name stays empty because List`1 is a system
// class.
ClassLayout ListLayoutFor(std::string_view listName, TypeInfo items) {
  return ClassLayout{listName, "", {"_items", "_size", "_version"}, {items, Int32Type(), Int32Type()}, true};
}

template <class Record>
const ClassLayout& ListLayout() {
  // Building the layout first completes the static in ListNamesOf, so the viewed names exist
  // before the layout and are destroyed after it.
  static const ClassLayout layout =
      ListLayoutFor(ListNamesOf<Record>().list, TypeInfo::Class(ListNamesOf<Record>().array, kSaveLibraryName));
  return layout;
}

const ClassLayout& StringListLayout() {
  static const ClassLayout layout = ListLayoutFor(StringListName(), TypeInfo::StringArray());
  return layout;
}

// A new enumeration in a record needs its own kEnumClass specialisation, since the general
// template holds no name.
template <class E>
const ClassLayout& EnumLayout() {
  static const ClassLayout layout{
      fields::kEnumClass<E>, kSaveLibraryName, {std::string(fields::kEnumValueMember)}, {Int32Type()}, true};
  return layout;
}

// The declared type of a member of wire type W holding a T.
template <class T>
TypeInfo MemberType() {
  constexpr Wire wire = fields::WireOf<T>();
  if constexpr (wire == Wire::String) {
    return TypeInfo::String();
  } else if constexpr (wire == Wire::Int32) {
    return Int32Type();
  } else if constexpr (wire == Wire::Int64) {
    return TypeInfo::Primitive(PrimitiveType::Int64);
  } else if constexpr (wire == Wire::Boolean) {
    return TypeInfo::Primitive(PrimitiveType::Boolean);
  } else if constexpr (wire == Wire::Single) {
    return TypeInfo::Primitive(PrimitiveType::Single);
  } else if constexpr (wire == Wire::Enum) {
    return UserType(fields::kEnumClass<T>);
  } else if constexpr (wire == Wire::Date) {
    return TypeInfo::Primitive(PrimitiveType::DateTime);
  } else if constexpr (wire == Wire::Strings) {
    // Lists are declared as system classes, which carry no library, while enumerations are
    // declared as classes of the save's own library.
    return TypeInfo::SystemClass(StringListName());
  } else {
    return TypeInfo::SystemClass(ListNamesOf<typename fields::IsRecordList<T>::Record>().list);
  }
}

// Names and types are added in the same walk, so entry i of one describes entry i of the other.
// The writer must then put the values in this order too, because the format stores them without
// names.
template <class Record>
const ClassLayout& RecordLayout() {
  static const ClassLayout layout = [] {
    ClassLayout built{Table<Record>::kClass, kSaveLibraryName, {}, {}, true};
    fields::ForEachField<Record>([&](const auto& field) {
      built.memberNames.emplace_back(field.name);
      built.memberTypes.push_back(MemberType<fields::FieldType<decltype(field)>>());
    });
    return built;
  }();
  return layout;
}

// ---- writing ---------------------------------------------------------------------

class SaveWriter {
 public:
  // Ids are handed out when an object is first referred to, and the object follows in a later
  // pass. The passes use 0 to mean null, so NewId must not give 0. The record must not change
  // during the run, as list lengths and entries are read again in several passes.
  std::vector<std::uint8_t> Run(const PlayData& data) {
    const std::int32_t root = w_.NewId();
    w_.Header(root);
    w_.BeginClass(RecordLayout<PlayData>(), root);
    // The lists' ids in member order; each later pass walks the lists in that order.
    std::array<std::int32_t, fields::kFieldCount<PlayData>> lists{};
    // Counts list fields only, so it is not the field's index in the table. Each pass below
    // restarts it and must step it for null lists as well, or an id would be matched with the
    // wrong list.
    std::size_t n = 0;
    fields::ForEachField<PlayData>([&](const auto& field) {
      const auto& value = data.*field.member;
      if constexpr (fields::kWireOf<decltype(field)> == Wire::Records || fields::kWireOf<decltype(field)> == Wire::Strings) {
        lists[n++] = ListReference(value);
      } else {
        Value(field, value);
      }
    });

    // Then, breadth first as .NET queues them: the lists, their arrays, the records.
    std::array<std::int32_t, fields::kFieldCount<PlayData>> arrays{};
    n = 0;
    fields::ForEachField<PlayData>([&](const auto& field) {
      if constexpr (fields::kWireOf<decltype(field)> == Wire::Records) {
        using Record = typename fields::IsRecordList<fields::FieldType<decltype(field)>>::Record;
        // A null list has id 0 here and gets 0 for its array too, which lets the later passes skip
        // it without looking at the list again.
        arrays[n] = ListRecord(ListLayout<Record>(), lists[n], data.*field.member);
        ++n;
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Strings) {
        arrays[n] = ListRecord(StringListLayout(), lists[n], data.*field.member);
        ++n;
      }
    });
    std::array<std::vector<std::int32_t>, fields::kFieldCount<PlayData>> records;
    n = 0;
    fields::ForEachField<PlayData>([&](const auto& field) {
      const auto& list = data.*field.member;
      if constexpr (fields::kWireOf<decltype(field)> == Wire::Records) {
        using Record = typename fields::IsRecordList<fields::FieldType<decltype(field)>>::Record;
        records[n] = ItemsArray(arrays[n], UserType(Table<Record>::kClass), list);
        ++n;
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Strings) {
        // The id is 0 exactly when the list is null, so this check also guards the dereferences of
        // list below.
        if (arrays[n] != 0) {
          w_.ArraySingleString(arrays[n], static_cast<std::int32_t>(list->size()));
          for (const std::string& name : *list) w_.String(name);
        }
        ++n;
      }
    });
    n = 0;
    fields::ForEachField<PlayData>([&](const auto& field) {
      if constexpr (fields::kWireOf<decltype(field)> == Wire::Records) {
        Records(records[n], data.*field.member);
        ++n;
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Strings) {
        // The strings were already written inside their array. This step only keeps n level with
        // the list fields.
        ++n;
      }
    });
    w_.End();
    return w_.Take();
  }

 private:
  // A member held in the object itself; fields the load derives again are written as 0.
  template <class Field, class T>
  void Value(const Field& field, const T& value) {
    // kWrittenAsZero acts on numbers, booleans and enumerations; strings and dates are written as
    // they are.
    if constexpr (Field::kWire == Wire::String) {
      w_.NullableString(value);
    } else if constexpr (Field::kWire == Wire::Int32) {
      w_.Int32(field.Has(fields::kWrittenAsZero) ? 0 : value);
    } else if constexpr (Field::kWire == Wire::Int64) {
      w_.Int64(field.Has(fields::kWrittenAsZero) ? 0 : value);
    } else if constexpr (Field::kWire == Wire::Boolean) {
      w_.Boolean(field.Has(fields::kWrittenAsZero) ? false : value);
    } else if constexpr (Field::kWire == Wire::Single) {
      w_.Single(field.Has(fields::kWrittenAsZero) ? 0.0f : value);
    } else if constexpr (Field::kWire == Wire::Enum) {
      // Enumerations are value types: written inline as their class with value__.
      w_.BeginClass(EnumLayout<T>(), w_.NewValueTypeId());
      // Fills the one member, value__, of the class begun just above; nothing may be written
      // between the two.
      w_.Int32(field.Has(fields::kWrittenAsZero) ? 0 : static_cast<std::int32_t>(value));
    } else {
      // A list field reaching this branch stops the build. Run handles the root's lists itself,
      // and the records may not hold any.
      static_assert(Field::kWire == Wire::Date);
      w_.DateTime(LocalDate(value).ToBinaryRaw());
    }
  }

  // A list member: a reference to the list written later, or null. Answers its id (0: null).
  template <class List>
  std::int32_t ListReference(const List& list) {
    if (!list) {
      w_.Null();
      return 0;
    }
    // The reference points forward: Run keeps the id and passes it to ListRecord, which writes the
    // object under it.
    const std::int32_t id = w_.NewId();
    w_.Reference(id);
    return id;
  }

  // The List`1 object; answers the id of its _items array (0 when the list is null).
  template <class List>
  std::int32_t ListRecord(const ClassLayout& layout, std::int32_t id, const List& list) {
    if (id == 0) return 0;
    w_.BeginClass(layout, id);
    // The array's id is taken now but the array is written in the next pass, after the other list
    // objects, which gives the breadth-first order.
    const std::int32_t items = w_.NewId();
    w_.Reference(items);
    // Null entries count as well, because ItemsArray writes a slot for them. The array has exactly
    // this length, without the spare capacity a .NET list may carry.
    w_.Int32(static_cast<std::int32_t>(list->size()));
    w_.Int32(kListVersion);
    return items;
  }

  // The T[] behind a list: one reference per record (ids answered in order, 0 for a
  // null entry), the records themselves following later.
  template <class T>
  std::vector<std::int32_t> ItemsArray(std::int32_t id, const TypeInfo& element, const RecordList<T>& list) {
    std::vector<std::int32_t> ids;
    // Empty ids for a null list make Records loop zero times, so it never dereferences that list.
    if (id == 0) return ids;
    // Lower bounds belong to the offset kinds of array; a Single array has none.
    static const std::vector<std::int32_t> kNoBounds;
    w_.BinaryArray(id, nrbf::BinaryArrayType::Single, {static_cast<std::int32_t>(list->size())}, kNoBounds,
                   element);
    ids.reserve(list->size());
    for (const auto& record : *list) {
      if (record) {
        ids.push_back(w_.NewId());
        w_.Reference(ids.back());
      } else {
        // The 0 keeps ids parallel to the list. For the entries A, null, B the result is the id of
        // A, 0, the id of B, so Records can use one index for both.
        ids.push_back(0);
        w_.Null();
      }
    }
    return ids;
  }

  template <class T>
  void Records(const std::vector<std::int32_t>& ids, const RecordList<T>& list) {
    // The same layout object serves the whole list, so the writer can recognise the second and
    // later records as being of a class it has already described.
    const ClassLayout& layout = RecordLayout<T>();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == 0) continue;
      w_.BeginClass(layout, ids[i]);
      const T& record = *(*list)[i];
      fields::ForEachField<T>([&](const auto& field) { Value(field, record.*field.member); });
    }
  }

  // The file keeps the local clock; an unspecified date already counts as local.
  static engine::DateTime LocalDate(const engine::DateTime& date) {
    if (date.GetKind() == engine::DateTime::Kind::Utc) return date.ToLocalTime();
    // Only the kind changes: an unspecified 12:00 is written as 12:00 local time, with the ticks
    // untouched.
    return engine::DateTime(date.Ticks(), engine::DateTime::Kind::Local);
  }

  // Holds the output and hands out the ids for one stream, so a SaveWriter is made for a single
  // Run.
  nrbf::Writer w_;
};

// ---- reading ---------------------------------------------------------------------

class SaveReader {
 public:
  // Builds the record in a local, so a fault anywhere leaves no half-read record behind. Members
  // the file has beyond the table are not asked for and so are ignored; a member it lacks is an
  // error.
  PlayData Run(const nrbf::Graph& graph) {
    const nrbf::Object* root = graph.root();
    if (root == nullptr || root->kind() != nrbf::Object::Kind::Class || root->ClassName() != kPlayDataClass) {
      throw FormatError("the stream holds " + Describe(root) + ", not a " + std::string(kPlayDataClass));
    }
    PlayData d;
    BeginObject();
    Fields(*root, d);
    return d;
  }

 private:
  // Every member of the record's table, in its order (so the first fault found is the
  // first in the file's member order).
  template <class Record>
  void Fields(const nrbf::Object& o, Record& out) {
    // A list member leads back into this method for its records. It goes no deeper, since the
    // tables' static checks keep lists out of those records.
    fields::ForEachField<Record>([&](const auto& field) {
      using T = fields::FieldType<decltype(field)>;
      T& value = out.*field.member;
      const std::string_view name = field.name;
      if constexpr (fields::kWireOf<decltype(field)> == Wire::String) {
        value = String(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Int32) {
        value = Int32(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Int64) {
        value = Int64(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Boolean) {
        value = Boolean(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Single) {
        value = Single(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Enum) {
        value = Enum<T>(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Date) {
        value = Date(o, name);
      } else if constexpr (fields::kWireOf<decltype(field)> == Wire::Strings) {
        value = Strings(o, name);
      } else {
        value = List<typename fields::IsRecordList<T>::Record>(o, name);
      }
    });
  }

  // Member lookups by name, made cheap. The members of every record of a list are asked
  // for in the same order, so the n-th lookup since BeginObject() remembers the layout,
  // the name (by address: the same literal) and the index it found; the next record of
  // that layout takes the index without comparing names. Any other layout, or other
  // member, is looked up in full and remembered in its place.
  struct Lookup {
    const nrbf::ClassLayout* layout = nullptr;
    const char* name = nullptr;
    std::size_t index = ClassLayout::kNoMember;
  };
  // A boxed enumeration uses two lookups, one for the member and one for value__, so a record of
  // nine fields with one such member uses ten. Lookups past the limit still work, but compare
  // names each time.
  static constexpr std::size_t kRememberedLookups = 32;  // more than any record's members

  void BeginObject() { nextLookup_ = 0; }

  const nrbf::Value* Find(const nrbf::Object& o, std::string_view member) {
    const nrbf::ClassLayout* layout = o.layout();
    if (layout == nullptr) return nullptr;
    std::size_t index;
    if (nextLookup_ < kRememberedLookups) {
      Lookup& memo = lookups_[nextLookup_++];
      // Both must match before the index is reused. If a boxed enumeration in one record is a
      // plain Int32 in the next, the slots shift, which costs a fresh lookup but cannot give a
      // wrong member. Comparing the name by address requires literals or other storage that
      // outlives the reader.
      if (memo.layout != layout || memo.name != member.data()) {
        memo = {layout, member.data(), layout->FindMember(member)};
      }
      index = memo.index;
    } else {
      index = layout->FindMember(member);
    }
    // The range check also turns kNoMember into null, so that a remembered miss is answered like a
    // new one.
    return index < o.values().size() ? &o.values()[index] : nullptr;
  }

  static std::string Describe(const nrbf::Object* object) {
    if (object == nullptr) return "nothing";
    switch (object->kind()) {
      case nrbf::Object::Kind::String: return "a string";
      case nrbf::Object::Kind::Array: return "an array";
      case nrbf::Object::Kind::Class: return "a " + std::string(object->ClassName());
    }
    return "an unknown object";
  }

  static const char* Describe(const nrbf::Value& value) {
    switch (value.kind()) {
      case nrbf::Value::Kind::Null: return "null";
      case nrbf::Value::Kind::Primitive: return nrbf::ToString(value.primitive());
      case nrbf::Value::Kind::String: return "a string";
      case nrbf::Value::Kind::Object: return "an object";
    }
    return "an unknown value";
  }

  // Where the reader is, for messages only: "PlayInfo+PlayData.myCatInfoList[3]".
  std::string Context() const {
    std::string where(kPlayDataClass);
    if (inList_) where += "." + std::string(listName_) + "[" + std::to_string(listIndex_) + "]";
    return where;
  }

  // For a price in the third entry of a list this gives
  // "PlayInfo+PlayData.myCatInfoList[2].price"; outside a list the bracketed part is left out.
  std::string Where(std::string_view member) const { return Context() + "." + std::string(member); }

  [[noreturn, gnu::noinline]] void Wrong(std::string_view member, const char* expected,
                                         const nrbf::Value& found) const {
    throw FormatError(Where(member) + ": expected " + expected + ", found " + Describe(found));
  }

  // Separates a member the class does not have, which throws here, from one that holds null, which
  // is returned for the caller to judge.
  const nrbf::Value& Need(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value* value = Find(o, member);
    if (value == nullptr) [[unlikely]] Missing(member);
    return *value;
  }

  [[noreturn, gnu::noinline]] void Missing(std::string_view member) const {
    throw FormatError(Context() + " has no member " + std::string(member));
  }

  NullableString String(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    // Null is a valid string value and stays distinct from an empty string, a difference the JSON
    // form does not keep.
    if (v.IsNull()) return std::nullopt;
    if (v.kind() != nrbf::Value::Kind::String) Wrong(member, "a string", v);
    return std::string(v.text());
  }

  // The stored type must match exactly, here and in the readers below: an Int64 is refused even if
  // its value would fit, so no conversion can lose anything.
  std::int32_t Int32(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (!v.Is(PrimitiveType::Int32)) Wrong(member, "Int32", v);
    return v.AsInt32();
  }

  std::int64_t Int64(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (!v.Is(PrimitiveType::Int64)) Wrong(member, "Int64", v);
    return v.AsInt64();
  }

  bool Boolean(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (!v.Is(PrimitiveType::Boolean)) Wrong(member, "Boolean", v);
    return v.AsBoolean();
  }

  float Single(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (!v.Is(PrimitiveType::Single)) Wrong(member, "Single", v);
    return v.AsSingle();
  }

  engine::DateTime Date(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (!v.Is(PrimitiveType::DateTime)) Wrong(member, "DateTime", v);
    // The 64 bits combine the ticks with the kind, and not every pattern is a valid date, hence
    // the optional result.
    const std::optional<engine::DateTime> date = engine::DateTime::FromBinaryRaw(v.bits());
    if (!date) throw FormatError(Where(member) + ": date out of range");
    return *date;
  }

  // An enumeration member: the boxed value type with value__ as .NET writes it, or a
  // plain Int32 as some writers do.
  template <class E>
  E Enum(const nrbf::Object& o, std::string_view member) {
    const nrbf::Value& v = Need(o, member);
    if (v.Is(PrimitiveType::Int32)) return static_cast<E>(v.AsInt32());
    const nrbf::Object* boxed = v.object();
    if (boxed == nullptr || boxed->kind() != nrbf::Object::Kind::Class) {
      Wrong(member, "an enumeration", v);
    }
    // This lookup goes by the layout of the enumeration's class, not of the record, and takes the
    // next remembered slot.
    const nrbf::Value* inner = Find(*boxed, fields::kEnumValueMember);
    if (inner == nullptr || !inner->Is(PrimitiveType::Int32)) {
      throw FormatError(Where(member) + ": enumeration without an Int32 value__");
    }
    return static_cast<E>(inner->AsInt32());
  }

  // The elements in use of a List`1 member, or none when the member is null.
  const nrbf::Value* ListItems(const nrbf::Object& o, std::string_view member, std::size_t& size) {
    const nrbf::Value& v = Need(o, member);
    // size is left unset here, so callers must test the pointer before relying on it.
    if (v.IsNull()) return nullptr;
    const nrbf::Object* list = v.object();
    // Only the prefix is compared, so the assembly name and version inside the brackets may
    // differ. The element type is not judged here; List and Strings check the entries themselves.
    if (list == nullptr || list->kind() != nrbf::Object::Kind::Class ||
        !list->ClassName().starts_with(fields::kListClassPrefix)) {
      Wrong(member, "a List`1", v);
    }
    // Member is asked directly instead of Find, so a list's own members use up none of the
    // remembered slots.
    const nrbf::Value* sizeValue = list->Member("_size");
    const nrbf::Value* items = list->Member("_items");
    if (sizeValue == nullptr || !sizeValue->Is(PrimitiveType::Int32) || items == nullptr) {
      throw FormatError(Where(member) + ": list without _items and an Int32 _size");
    }
    // Gives a list without _items an address to return, so the callers see an empty list and not a
    // null one. With size 0 it is never read.
    static const nrbf::Value kEmpty;
    const std::int32_t count = sizeValue->AsInt32();
    if (items->IsNull()) {
      if (count != 0) throw FormatError(Where(member) + ": list of " + std::to_string(count) + " without _items");
      size = 0;
      return &kEmpty;
    }
    const nrbf::Object* array = items->object();
    if (array == nullptr || array->kind() != nrbf::Object::Kind::Array || array->lengths().size() != 1) {
      throw FormatError(Where(member) + "._items: expected an array");
    }
    // The negative test must come first: cast to size_t, -1 would become a huge count.
    if (count < 0 || static_cast<std::size_t>(count) > array->values().size()) {
      throw FormatError(Where(member) + ": _size " + std::to_string(count) + " outside its " +
                        std::to_string(array->values().size()) + " items");
    }
    // The array may be longer than the list, as .NET stores its capacity: with _size 3 and four
    // slots, the fourth is left out.
    size = static_cast<std::size_t>(count);
    return array->values().data();
  }

  template <class T>
  RecordList<T> List(const nrbf::Object& o, std::string_view member) {
    constexpr std::string_view recordClass = Table<T>::kClass;
    std::size_t size = 0;
    const nrbf::Value* items = ListItems(o, member, size);
    if (items == nullptr) return nullptr;
    // The records count their lookups from 0 again, so the root's position is set aside. If the
    // list was the root's seventh lookup, this is 7, and the next root member goes on from there.
    // The records may overwrite the root's slots, which costs only a new lookup.
    const std::size_t rootLookup = nextLookup_;
    RecordList<T> list = MakeRecordList<T>();
    list->reserve(size);
    const nrbf::ClassLayout* checked = nullptr;  // the last layout found to be recordClass
    for (std::size_t i = 0; i < size; ++i) {
      const nrbf::Value& item = items[i];
      if (item.IsNull()) continue;  // a null entry carries nothing
      // Set before the checks so that their messages name the entry. The index is the position in
      // the file's array, nulls included, so it can be higher than the record's place in the
      // finished list.
      inList_ = true;
      listName_ = member;
      listIndex_ = i;
      const nrbf::Object* record = item.object();
      if (record == nullptr || record->kind() != nrbf::Object::Kind::Class) {
        throw FormatError(Context() + ": expected a " + std::string(recordClass) + ", found " +
                          (record ? Describe(record) : std::string(Describe(item))));
      }
      // Records sharing a layout share its class name, so the name is compared only when the
      // layout changes.
      if (record->layout() != checked) {
        if (record->ClassName() != recordClass) {
          throw FormatError(Context() + ": expected a " + std::string(recordClass) + ", found " + Describe(record));
        }
        checked = record->layout();
      }
      auto out = std::make_shared<T>();
      BeginObject();
      Fields(*record, *out);
      list->push_back(std::move(out));
    }
    // From here on messages name root members again. After a throw it stays set, which does not
    // matter, since the message is already built and the reader is dropped.
    inList_ = false;
    nextLookup_ = rootLookup;
    return list;
  }

  StringList Strings(const nrbf::Object& o, std::string_view member) {
    std::size_t size = 0;
    const nrbf::Value* items = ListItems(o, member, size);
    if (items == nullptr) return nullptr;
    auto list = std::make_shared<std::vector<std::string>>();
    list->reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      const nrbf::Value& item = items[i];
      if (item.IsNull()) continue;  // names nothing that could be placed
      if (item.kind() != nrbf::Value::Kind::String) {
        // The index is added here by hand, since inList_ is meant for entries that have members of
        // their own.
        throw FormatError(Where(member) + "[" + std::to_string(i) + "]: expected a string, found " +
                          Describe(item));
      }
      list->emplace_back(item.text());
    }
    return list;
  }

  bool inList_ = false;  // reading a record of the list listName_
  std::string_view listName_;
  std::size_t listIndex_ = 0;
  // Keeps addresses of layouts from the graph being read, so a reader must not outlive that graph
  // or go on to another; PlayDataFromGraph makes a new one per call.
  std::array<Lookup, kRememberedLookups> lookups_{};
  std::size_t nextLookup_ = 0;
};

}  // namespace

std::vector<std::uint8_t> PlayDataToNrbf(const PlayInfo::PlayData& data) {
  return SaveWriter().Run(data);
}

// Strings are copied into the record, so the graph may be destroyed once this returns.
PlayDataNrbfResult PlayDataFromGraph(const engine::nrbf::Graph& graph) {
  try {
    return {std::make_shared<PlayInfo::PlayData>(SaveReader().Run(graph)), {}};
  } catch (const FormatError& error) {
    return {nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "not enough memory to read the save record"};
  }
}

PlayDataNrbfResult PlayDataFromNrbf(std::span<const std::uint8_t> bytes) {
  // No record from the direct reader is not yet an error, as it gives no reason. The graph reader
  // then starts again from the first byte, and either reads the save or supplies the message.
  if (std::shared_ptr<PlayInfo::PlayData> data = PlayDataFromNrbfDirect(bytes)) return {std::move(data), {}};
  try {
    const nrbf::Graph graph = nrbf::Reader::Read(bytes);
    return PlayDataFromGraph(graph);
  } catch (const FormatError& error) {
    return {nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "not enough memory to read the save file"};
  }
}
