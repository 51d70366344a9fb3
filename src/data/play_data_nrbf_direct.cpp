#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "data/play_data_fields.h"
#include "data/play_data_nrbf.h"
#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_text.h"

namespace {

namespace nrbf = engine::nrbf;
namespace fields = play_data_fields;
using fields::Table;
using fields::Wire;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using PlayData = PlayInfo::PlayData;


// The stream leaves the layout KnownLayoutReader decodes; the general reader decides
// then (accepting it, or rejecting it with the reason).
struct Unusual {};

// Decodes the record straight from the bytes when the stream is laid out as this game's
// writer (and .NET, for the same member order) lays it out: every class with exactly
// the members and primitive types of its field table, the objects after the root in the
// order they were referenced, strings inline or as references back to a string met
// earlier (.NET writes a repeated string once), arrays as BinaryArray or the single
// array records, null entries only as nulls. Anything else (a reference forward or to
// something not a string among them),
// including every malformed stream, throws Unusual before a result is answered, so the
// general reader keeps the last word on what is accepted and on the error texts. What
// it accepts, the general reader accepts with the same record: it checks what that
// reader checks (ids unique and in range, references met, libraries defined, the value
// budget, null runs, dates) on every byte it passes.
class KnownLayoutReader {
 public:
  KnownLayoutReader(std::span<const std::uint8_t> bytes, PlayInfo::PlayData& data)
      : d_(data),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        budget_(bytes.size() + nrbf::Reader::kFreeNullValues),
        bound_(static_cast<std::int64_t>(bytes.size() / kMinIdRecordBytes + 1)),
        taken_(static_cast<std::size_t>(2 * bound_ + 1 + 63) / 64) {
    pending_.reserve(kPendingGroups);
    recordIds_.reserve(bytes.size() / kBytesPerRecordEstimate);
    strings_.reserve(bytes.size() / kBytesPerStringEstimate);
  }

  void Run() {
    if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) Bail();
    const std::int32_t rootId = I32();
    I32();  // header id
    if (I32() != 1 || I32() != 0) Bail();
    bool root = false;
    for (;;) {
      const std::uint8_t type = U8();
      if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        Library();
      } else if (!root) {
        if (ClassRecord(type) != kPlayData || lastId_ != rootId) Bail();
        ReadPlayData();
        root = true;
      } else {
        TopLevelObject(type);
      }
    }
    if (!root || next_ != pending_.size()) Bail();
  }

 private:
  using RecordType = nrbf::RecordType;

  // Which class an object is: the root, an enumeration, a list, or a record of the
  // root's field `i` (a list of records): kRecord0 + 2i in the table's member order,
  // one more for the order .NET and Mono use for a derived class, its own members
  // first and those inherited after them.
  using Shape = std::uint8_t;
  static constexpr Shape kPlayData = 0;
  static constexpr Shape kEnum = 1;
  static constexpr Shape kList = 2;
  static constexpr Shape kRecord0 = 3;
  static constexpr Shape RecordShape(std::size_t field) { return static_cast<Shape>(kRecord0 + 2 * field); }
  // A member's declared type: a primitive, or anything written as a record of its own.
  struct Member {
    std::string_view name;
    PrimitiveType primitive;  // None: a record
  };

  enum class Wait : std::uint8_t { List, Array, Records };
  // Objects referenced and not yet read, in the order they must come: a list, the
  // _items array of a list, or the records an array referenced (their ids in
  // recordIds_, in order; they fill the list's entries one by one).
  struct Pending {
    Wait wait;
    std::uint8_t list;    // which list of the record
    std::int32_t id;      // List, Array
    std::int32_t size;    // Array: the list's _size
    std::uint32_t count;  // Records: how many
    std::uint32_t done;   // Records: how many read
  };
  struct Layout {
    std::int32_t id;  // of the class record that defined it
    Shape shape;
  };

  static constexpr std::size_t kMinIdRecordBytes = 5;  // as the general reader bounds ids
  static constexpr std::size_t kPendingGroups = 16;    // a full record needs 12
  static constexpr std::size_t kBytesPerRecordEstimate = 64;
  static constexpr std::size_t kBytesPerStringEstimate = 16;
  static constexpr std::size_t kMinElementBytes = 5;  // a MemberReference or string

  static constexpr PrimitiveType kRecord = PrimitiveType::None;

  template <class T>
  static constexpr PrimitiveType PrimitiveOf() {
    constexpr Wire wire = fields::WireOf<T>();
    if constexpr (wire == Wire::Int32) return PrimitiveType::Int32;
    if constexpr (wire == Wire::Int64) return PrimitiveType::Int64;
    if constexpr (wire == Wire::Boolean) return PrimitiveType::Boolean;
    if constexpr (wire == Wire::Single) return PrimitiveType::Single;
    if constexpr (wire == Wire::Date) return PrimitiveType::DateTime;
    return kRecord;
  }
  // A record's members as the stream declares them; inheritedLast: .NET's order for a
  // derived class.
  template <class Record, bool inheritedLast>
  static constexpr auto MembersOf() {
    std::array<Member, fields::kFieldCount<Record>> members{};
    std::size_t n = 0;
    for (const bool inherited : {false, true}) {
      fields::ForEachField<Record>([&](const auto& field) {
        if (inheritedLast && field.inherited != inherited) return;
        if (!inheritedLast && inherited) return;
        members[n++] = {field.name, PrimitiveOf<fields::FieldType<decltype(field)>>()};
      });
    }
    return members;
  }
  template <class Record>
  static constexpr bool kHasInherited = [] {
    bool any = false;
    fields::ForEachField<Record>([&](const auto& field) { any = any || field.inherited; });
    return any;
  }();
  template <class Record>
  static constexpr auto kMembers = MembersOf<Record, false>();
  template <class Record>
  static constexpr auto kInheritedLastMembers = MembersOf<Record, true>();
  static constexpr Member kEnumMembers[] = {{fields::kEnumValueMember, PrimitiveType::Int32}};
  static constexpr Member kListMembers[] = {
      {"_items", kRecord}, {"_size", PrimitiveType::Int32}, {"_version", PrimitiveType::Int32}};
  static constexpr std::size_t kMaxMembers = fields::kFieldCount<PlayData>;

  [[noreturn, gnu::noinline]] static void Bail() { throw Unusual{}; }

  void Need(std::size_t count) const {
    if (count > static_cast<std::size_t>(end_ - p_)) [[unlikely]] Bail();
  }
  std::uint8_t U8() {
    Need(1);
    return *p_++;
  }
  template <class T>
  T Fixed() {
    static_assert(std::endian::native == std::endian::little, "reads the stream's byte order as is");
    Need(sizeof(T));
    T value;
    std::memcpy(&value, p_, sizeof(T));
    p_ += sizeof(T);
    return value;
  }
  std::int32_t I32() { return Fixed<std::int32_t>(); }
  bool Boolean() { return U8() != 0; }

  // A length-prefixed string as the stream stores it (names are compared raw: the
  // names this reader knows are ASCII, so they match raw exactly when they match after
  // the general reader's replacement of bad UTF-8).
  std::string_view Raw() {
    std::uint32_t length = U8();
    if (length >= 0x80) [[unlikely]] {
      length &= 0x7F;
      for (int i = 1;; ++i) {
        if (i == 5) Bail();
        const std::uint8_t b = U8();
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);  // the 5th byte overflows into bit 31 at most
        if ((b & 0x80) == 0) break;
      }
      if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) Bail();
    }
    Need(length);
    const std::string_view text(reinterpret_cast<const char*>(p_), length);
    p_ += length;
    return text;
  }

  // A string's text, into `out` (a NullableString or a list of them), built once; the
  // string is remembered under its id for later references.
  template <class Out>
  void Text(std::int32_t id, Out& out) {
    const std::string_view raw = Raw();
    if (!strings_.empty() && strings_.back().first >= id) stringsSorted_ = false;
    strings_.emplace_back(id, raw);
    PutText(out, raw);
  }
  // The text of a string read earlier, by its id, into `out`; a reference to anything
  // else (or forward) is left to the general reader.
  template <class Out>
  void ReferencedText(std::int32_t id, Out& out) {
    const std::string_view* raw = nullptr;
    if (stringsSorted_) {
      const auto it = std::lower_bound(strings_.begin(), strings_.end(), id,
                                       [](const auto& entry, std::int32_t key) { return entry.first < key; });
      if (it != strings_.end() && it->first == id) raw = &it->second;
    } else {
      for (const auto& entry : strings_) {
        if (entry.first == id) raw = &entry.second;
      }
    }
    if (raw == nullptr) Bail();
    PutText(out, *raw);
  }
  template <class Out>
  static void PutText(Out& out, std::string_view raw) {
    const std::size_t bad = nrbf::FirstInvalidUtf8(raw);
    if (bad == raw.size()) [[likely]] {
      Put(out, raw);
    } else {
      Put(out, nrbf::SanitizeUtf8(raw, bad));
    }
  }
  template <class Text>
  static void Put(NullableString& out, Text&& text) { out.emplace(std::forward<Text>(text)); }
  template <class Text>
  static void Put(std::vector<std::string>& out, Text&& text) { out.emplace_back(std::forward<Text>(text)); }

  // Every id of the stream once; ids beyond the general reader's flat tables are left
  // to it.
  void Register(std::int32_t id) {
    const std::int64_t wide = id;
    if (wide > bound_ || -wide > bound_) Bail();
    const auto index = static_cast<std::uint64_t>(wide + bound_);
    std::uint64_t& word = taken_[index / 64];
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if ((word & bit) != 0) Bail();
    word |= bit;
  }

  void Spend(std::uint64_t values) {
    if (values > budget_) Bail();
    budget_ -= values;
  }

  void Library() {
    const std::int32_t id = I32();
    const std::string_view name = Raw();
    for (const auto& [known, knownName] : libraries_) {
      if (known == id) {
        if (knownName != name) Bail();
        return;
      }
    }
    libraries_.emplace_back(id, name);
  }

  void LibraryReference() {
    const std::int32_t id = I32();
    for (const auto& library : libraries_) {
      if (library.first == id) return;
    }
    Bail();
  }

  // The type details of a member or element not of a primitive type.
  void RecordTypeDetails(std::uint8_t binaryType) {
    switch (static_cast<BinaryType>(binaryType)) {
      case BinaryType::PrimitiveArray:
        if (!nrbf::IsValuePrimitive(static_cast<PrimitiveType>(U8()))) Bail();
        break;
      case BinaryType::SystemClass:
        Raw();
        break;
      case BinaryType::Class:
        Raw();
        LibraryReference();
        break;
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray:
        break;
      default:
        Bail();
    }
  }

  // Whether `name` is the class of the records of one of the root's lists; if so, which
  // shape and members it has.
  bool RecordClass(std::string_view name, Shape& shape, std::span<const Member>& members,
                   std::string_view& inheritedPrefix) {
    bool found = false;
    fields::ForEachFieldIndexed<PlayData>([&](const auto& field, auto index) {
      if constexpr (fields::kWireOf<decltype(field)> == Wire::Records) {
        using Record = typename fields::IsRecordList<fields::FieldType<decltype(field)>>::Record;
        if (found || name != Table<Record>::kClass) return;
        found = true;
        shape = RecordShape(index);
        members = kMembers<Record>;
        if constexpr (kHasInherited<Record>) {
          // Which of the two orders: the first member's name tells.
          const std::uint8_t* at = p_;
          I32();
          const bool inheritedLast = Raw() == kInheritedLastMembers<Record>[0].name;
          p_ = at;
          if (inheritedLast) {
            shape = static_cast<Shape>(shape + 1);
            members = kInheritedLastMembers<Record>;
            inheritedPrefix = Table<Record>::kInheritedPrefix;
          }
        }
      }
    });
    return found;
  }

  // A class record (its type byte read): checks its layout against the one expected
  // for its name and answers which it is; lastId_ is the object's id.
  Shape ClassRecord(std::uint8_t type) {
    lastId_ = I32();
    if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
      const std::int32_t metadataId = I32();
      Register(lastId_);
      // The latest layouts first: records of a class come together.
      for (auto layout = layouts_.rbegin(); layout != layouts_.rend(); ++layout) {
        if (layout->id == metadataId) return layout->shape;
      }
      Bail();
    }
    const bool library = type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes);
    if (!library && type != static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes)) Bail();
    const std::string_view name = Raw();
    Shape shape = kEnum;  // any class of one Int32 value__ reads as an enumeration
    std::span<const Member> members = kEnumMembers;
    std::string_view inheritedPrefix;  // stripped from the names in the inherited-last order
    if (name == Table<PlayData>::kClass) {
      shape = kPlayData;
      members = kMembers<PlayData>;
    } else if (!RecordClass(name, shape, members, inheritedPrefix) && name.starts_with(fields::kListClassPrefix)) {
      shape = kList;
      members = kListMembers;
    }
    if (I32() != static_cast<std::int32_t>(members.size())) Bail();
    for (const Member& member : members) {
      std::string_view got = Raw();
      if (!inheritedPrefix.empty() && got.starts_with(inheritedPrefix)) got.remove_prefix(inheritedPrefix.size());
      if (got != member.name) Bail();
    }
    std::array<std::uint8_t, kMaxMembers> binaryTypes;
    Need(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      binaryTypes[i] = *p_++;
      const bool primitive = binaryTypes[i] == static_cast<std::uint8_t>(BinaryType::Primitive);
      if (primitive != (members[i].primitive != kRecord)) Bail();
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].primitive != kRecord) {
        if (U8() != static_cast<std::uint8_t>(members[i].primitive)) Bail();
      } else {
        RecordTypeDetails(binaryTypes[i]);
      }
    }
    if (library) LibraryReference();
    Register(lastId_);
    layouts_.push_back({lastId_, shape});
    return shape;
  }

  // A string member: a string of its own, a reference to one read before, or null.
  void String(NullableString& out) {
    const std::uint8_t type = U8();
    if (type == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
      const std::int32_t id = I32();
      Register(id);
      Text(id, out);
    } else if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
      ReferencedText(I32(), out);
    } else if (type != static_cast<std::uint8_t>(RecordType::ObjectNull)) {
      Bail();
    }
  }

  // An enumeration member, boxed in its class record.
  template <class E>
  E Enum() {
    if (ClassRecord(U8()) != kEnum) Bail();
    Spend(1);
    return static_cast<E>(I32());
  }

  // A list member: a reference to the list, or null.
  void ListReference(std::uint8_t list) {
    const std::uint8_t type = U8();
    if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
      pending_.push_back({Wait::List, list, I32(), 0, 0, 0});
    } else if (type != static_cast<std::uint8_t>(RecordType::ObjectNull)) {
      Bail();
    }
  }

  // A value held in the object itself.
  void Value(NullableString& out) { String(out); }
  void Value(std::int32_t& out) { out = I32(); }
  void Value(std::int64_t& out) { out = Fixed<std::int64_t>(); }
  void Value(bool& out) { out = Boolean(); }
  void Value(float& out) { out = Fixed<float>(); }
  void Value(engine::DateTime& out) {
    const std::optional<engine::DateTime> date = engine::DateTime::FromBinaryRaw(Fixed<std::uint64_t>());
    if (!date) Bail();
    out = *date;
  }
  template <class E>
    requires std::is_enum_v<E>
  void Value(E& out) {
    out = Enum<E>();
  }

  void ReadPlayData() {
    Spend(fields::kFieldCount<PlayData>);
    fields::ForEachFieldIndexed<PlayData>([&](const auto& field, auto index) {
      constexpr Wire wire = fields::kWireOf<decltype(field)>;
      if constexpr (wire == Wire::Records || wire == Wire::Strings) {
        ListReference(static_cast<std::uint8_t>(index));
      } else {
        Value(d_.*field.member);
      }
    });
  }

  void TopLevelObject(std::uint8_t type) {
    if (next_ == pending_.size()) Bail();
    Pending& next = pending_[next_];
    const Pending p = next;  // a copy: reading may add to pending_
    if (p.wait != Wait::Records || ++next.done == p.count) ++next_;
    switch (p.wait) {
      case Wait::List:
        if (ClassRecord(type) != kList || lastId_ != p.id) Bail();
        ReadList(p.list);
        break;
      case Wait::Array:
        ReadArray(type, p);
        break;
      case Wait::Records: {
        const Shape shape = RecordShape(p.list);
        const Shape read = ClassRecord(type);
        const bool inheritedLast = read == shape + 1;  // only records with inherited members have it
        if ((read != shape && !inheritedLast) || lastId_ != recordIds_[nextRecord_++]) Bail();
        fields::WithField<PlayData>(p.list, [&](const auto& field) {
          if constexpr (fields::kWireOf<decltype(field)> == Wire::Records) {
            auto& record = *(*(d_.*field.member))[p.done];
            if (inheritedLast) {
              ReadRecord<true>(record);
            } else {
              ReadRecord<false>(record);
            }
          }
        });
        break;
      }
    }
  }

  void ReadList(std::uint8_t list) {
    Spend(std::size(kListMembers));
    const std::uint8_t itemsType = U8();
    std::int32_t itemsId = 0;
    if (itemsType == static_cast<std::uint8_t>(RecordType::MemberReference)) {
      itemsId = I32();
    } else if (itemsType != static_cast<std::uint8_t>(RecordType::ObjectNull)) {
      Bail();
    }
    const std::int32_t size = I32();
    I32();  // _version
    if (size < 0) Bail();
    if (itemsType == static_cast<std::uint8_t>(RecordType::MemberReference)) {
      pending_.push_back({Wait::Array, list, itemsId, size, 0, 0});
      return;
    }
    if (size != 0) Bail();
    fields::WithField<PlayData>(list, [&](const auto& field) {
      constexpr Wire wire = fields::kWireOf<decltype(field)>;
      if constexpr (wire == Wire::Records) {
        d_.*field.member = MakeRecordList<typename fields::IsRecordList<fields::FieldType<decltype(field)>>::Record>();
      } else if constexpr (wire == Wire::Strings) {
        d_.*field.member = std::make_shared<std::vector<std::string>>();
      }
    });
  }

  void ReadArray(std::uint8_t type, const Pending& p) {
    std::int32_t id;
    std::int32_t length;
    if (type == static_cast<std::uint8_t>(RecordType::BinaryArray)) {
      id = I32();
      if (U8() != static_cast<std::uint8_t>(nrbf::BinaryArrayType::Single) || I32() != 1) Bail();
      length = I32();
      const std::uint8_t element = U8();
      if (element == static_cast<std::uint8_t>(BinaryType::Primitive)) Bail();
      RecordTypeDetails(element);
    } else if (type == static_cast<std::uint8_t>(RecordType::ArraySingleObject) ||
               type == static_cast<std::uint8_t>(RecordType::ArraySingleString)) {
      id = I32();
      length = I32();
    } else {
      Bail();
    }
    if (id != p.id || length < p.size) Bail();  // also a negative length
    Register(id);
    Spend(static_cast<std::uint64_t>(length));
    std::size_t records = 0;
    fields::WithField<PlayData>(p.list, [&](const auto& field) {
      constexpr Wire wire = fields::kWireOf<decltype(field)>;
      if constexpr (wire == Wire::Records) {
        records = Records(d_.*field.member, length, p.size);
      } else if constexpr (wire == Wire::Strings) {
        Strings(d_.*field.member, length, p.size);
      }
    });
    if (records > 0) pending_.push_back({Wait::Records, p.list, 0, 0, static_cast<std::uint32_t>(records), 0});
  }

  // How many elements the null record of `type` stands for, at most `left`.
  std::int32_t Nulls(std::uint8_t type, std::int32_t left) {
    std::int32_t run;
    if (type == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
      return 1;
    } else if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
      run = U8();
    } else if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
      run = I32();
    } else {
      Bail();
    }
    if (run < 1 || run > left) Bail();
    return run;
  }

  std::size_t ElementsAhead(std::int32_t size) const {
    return std::min(static_cast<std::size_t>(size), static_cast<std::size_t>(end_ - p_) / kMinElementBytes);
  }

  // The elements of a list's _items: references to the records, which follow later.
  // Answers how many there are.
  template <class T>
  std::size_t Records(RecordList<T>& list, std::int32_t length, std::int32_t size) {
    list = MakeRecordList<T>();
    list->reserve(ElementsAhead(size));
    for (std::int32_t i = 0; i < length;) {
      const std::uint8_t type = U8();
      if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
        if (i >= size) Bail();  // entries past _size are left to the general reader
        recordIds_.push_back(I32());
        list->push_back(std::make_shared<T>());
        ++i;
      } else {
        i += Nulls(type, length - i);  // a null entry carries nothing
      }
    }
    return list->size();
  }

  void Strings(StringList& out, std::int32_t length, std::int32_t size) {
    auto list = std::make_shared<std::vector<std::string>>();
    list->reserve(ElementsAhead(size));
    for (std::int32_t i = 0; i < length;) {
      const std::uint8_t type = U8();
      if (type == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
        if (i >= size) Bail();
        const std::int32_t id = I32();
        Register(id);
        Text(id, *list);
        ++i;
      } else if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
        if (i >= size) Bail();
        ReferencedText(I32(), *list);
        ++i;
      } else {
        i += Nulls(type, length - i);
      }
    }
    out = std::move(list);
  }

  // A record's members, in the table's order or with the inherited ones last.
  template <bool inheritedLast, class Record>
  void ReadRecord(Record& r) {
    Spend(fields::kFieldCount<Record>);
    if constexpr (inheritedLast) {
      fields::ForEachField<Record>([&](const auto& field) {
        if (!field.inherited) Value(r.*field.member);
      });
      fields::ForEachField<Record>([&](const auto& field) {
        if (field.inherited) Value(r.*field.member);
      });
    } else {
      fields::ForEachField<Record>([&](const auto& field) { Value(r.*field.member); });
    }
  }

  PlayInfo::PlayData& d_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::uint64_t budget_;
  std::int64_t bound_;
  std::vector<std::uint64_t> taken_;  // a bit per id from -bound_ to bound_
  std::vector<Layout> layouts_;
  std::vector<std::pair<std::int32_t, std::string_view>> libraries_;
  std::vector<Pending> pending_;
  std::size_t next_ = 0;  // the first entry of pending_ not read in full
  std::vector<std::int32_t> recordIds_;
  std::size_t nextRecord_ = 0;
  std::int32_t lastId_ = 0;
  // Strings read so far by id (their raw text in the stream), for references to them;
  // in id order while the stream's ids rise, as .NET's do.
  std::vector<std::pair<std::int32_t, std::string_view>> strings_;
  bool stringsSorted_ = true;
};

// The record when the stream has the layout KnownLayoutReader decodes, else null.
std::shared_ptr<PlayInfo::PlayData> ReadKnownLayout(std::span<const std::uint8_t> bytes) {
  try {
    auto data = std::make_shared<PlayInfo::PlayData>();
    KnownLayoutReader(bytes, *data).Run();
    return data;
  } catch (const Unusual&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<PlayInfo::PlayData> PlayDataFromNrbfDirect(std::span<const std::uint8_t> bytes) {
  return ReadKnownLayout(bytes);
}
