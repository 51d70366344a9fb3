#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "data/play_info.h"

// The fields of every save record, once: their names (the same in the NRBF file and
// the JSON form), the member that holds each and, through the member's type, how it
// is stored. The NRBF layout, both NRBF readers, the NRBF writer and the JSON form all
// walk these tables in their order, which is the file's member order. Adding a field
// is one line here (and the member in the record).

namespace play_data_fields {

// How a member is stored, told by its C++ type.
enum class Wire : std::uint8_t {
  String,   // NullableString: a string or null
  Int32,    // int
  Int64,    // std::int64_t
  Boolean,  // bool
  Single,   // float
  Enum,     // an enumeration: .NET boxes it as its class with value__
  Date,     // engine::DateTime: the DateTime primitive
  Records,  // RecordList<T>: a List`1 of T, T having a table of its own
  Strings,  // StringList: a List`1 of strings
};

template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<RecordList<T>> : std::true_type {
  using Record = T;
};

template <class T>
constexpr Wire WireOf() {
  if constexpr (std::is_same_v<T, NullableString>) {
    return Wire::String;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Wire::Boolean;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return Wire::Int32;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return Wire::Int64;
  } else if constexpr (std::is_same_v<T, float>) {
    return Wire::Single;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(std::is_same_v<std::underlying_type_t<T>, std::int32_t>, "enumerations are stored as Int32");
    return Wire::Enum;
  } else if constexpr (std::is_same_v<T, engine::DateTime>) {
    return Wire::Date;
  } else if constexpr (std::is_same_v<T, StringList>) {
    return Wire::Strings;
  } else {
    static_assert(IsRecordList<T>::value, "a save field of a type the file cannot hold");
    return Wire::Records;
  }
}

// What a field does besides being read and written as it is.
enum Flags : unsigned {
  kPlain = 0,
  kWrittenAsZero = 1u << 0,  // derived again on load: both forms write 0
  kNotInJson = 1u << 1,      // the NRBF file has it, the JSON form does not
};

template <class Record, class T>
struct Field {
  using Type = T;
  static constexpr Wire kWire = WireOf<T>();

  std::string_view name;
  T Record::*member;
  unsigned flags;
  // Declared in a base class of Record: .NET may put such members after the others
  // and name them "Base+name".
  bool inherited;

  constexpr bool Has(Flags flag) const { return (flags & flag) != 0; }
};

// A field's member type and wire type, from the type of a reference to the field.
template <class F>
using FieldType = typename std::remove_cvref_t<F>::Type;
template <class F>
inline constexpr Wire kWireOf = std::remove_cvref_t<F>::kWire;

// One line of a table: MakeField<Record>("name", &Record::member[, flags]).
template <class Record, class T, class Owner>
constexpr Field<Record, T> MakeField(std::string_view name, T Owner::*member, unsigned flags = kPlain) {
  static_assert(std::is_base_of_v<Owner, Record>);
  return {name, member, flags, !std::is_same_v<Owner, Record>};
}

// Each record's table. kClass is the record's .NET class name.
template <class Record>
struct Table;

template <>
struct Table<Define::StageClearInfo> {
  using R = Define::StageClearInfo;
  static constexpr std::string_view kClass = "Define+StageClearInfo";
  // .NET Framework names the members of the base class StageInfo "StageInfo+name".
  static constexpr std::string_view kInheritedPrefix = "StageInfo+";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("stageNumber", &R::stageNumber),
      MakeField<R>("stageName", &R::stageName),
      MakeField<R>("stars", &R::stars),
      MakeField<R>("isClear", &R::isClear),
  };
};

template <>
struct Table<Define::CatInfo> {
  using R = Define::CatInfo;
  static constexpr std::string_view kClass = "Define+CatInfo";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("catIdx", &R::catIdx),
      MakeField<R>("catName", &R::catName),
      MakeField<R>("asset", &R::asset),
      MakeField<R>("price", &R::price),
      MakeField<R>("purchaseYN", &R::purchaseYN),
      MakeField<R>("shopTitle", &R::shopTitle),
      MakeField<R>("shopContent", &R::shopContent),
      MakeField<R>("shopMessage", &R::shopMessage),
      MakeField<R>("useYN", &R::useYN),
  };
};

template <>
struct Table<Define::GoalInfo> {
  using R = Define::GoalInfo;
  static constexpr std::string_view kClass = "Define+GoalInfo";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("goalIdx", &R::goalIdx),
      MakeField<R>("goalName", &R::goalName),
      MakeField<R>("asset", &R::asset),
      MakeField<R>("price", &R::price),
      MakeField<R>("purchaseYN", &R::purchaseYN),
      MakeField<R>("shopTitle", &R::shopTitle),
      MakeField<R>("extraPoint", &R::extraPoint),
      MakeField<R>("useYN", &R::useYN),
  };
};

template <>
struct Table<Define::RoomInfo> {
  using R = Define::RoomInfo;
  static constexpr std::string_view kClass = "Define+RoomInfo";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("itemName", &R::itemName),
      MakeField<R>("asset", &R::asset),
      MakeField<R>("price", &R::price),
      MakeField<R>("purchaseYN", &R::purchaseYN),
      MakeField<R>("useYN", &R::useYN),
  };
};

template <>
struct Table<Define::ActiveRoomItem> {
  using R = Define::ActiveRoomItem;
  static constexpr std::string_view kClass = "Define+ActiveRoomItem";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("itemName", &R::itemName),
      MakeField<R>("posX", &R::posX),
      MakeField<R>("posY", &R::posY),
      MakeField<R>("scaleX", &R::scaleX),
      MakeField<R>("sprite", &R::sprite),
  };
};

// The root of the file. Its lists hold records of the tables above; the records
// themselves hold no lists.
template <>
struct Table<PlayInfo::PlayData> {
  using R = PlayInfo::PlayData;
  static constexpr std::string_view kClass = "PlayInfo+PlayData";
  static constexpr auto kFields = std::tuple{
      MakeField<R>("platform", &R::platform),
      MakeField<R>("userId", &R::userId),
      MakeField<R>("email", &R::email),
      MakeField<R>("diamond", &R::diamond),
      MakeField<R>("emerald", &R::emerald),
      MakeField<R>("stageClearInfoList", &R::stageClearInfoList),
      MakeField<R>("myCatInfoList", &R::myCatInfoList),
      MakeField<R>("myGoalInfoList", &R::myGoalInfoList),
      MakeField<R>("myRoomInfoList", &R::myRoomInfoList),
      MakeField<R>("activeRoomItemList", &R::activeRoomItemList),
      MakeField<R>("activeRoomItemSiblings", &R::activeRoomItemSiblings),
      MakeField<R>("goalPoints", &R::goalPoints, kWrittenAsZero),
      MakeField<R>("itemShield", &R::itemShield),
      MakeField<R>("itemClaw", &R::itemClaw),
      MakeField<R>("bgm", &R::bgm),
      MakeField<R>("sfx", &R::sfx),
      MakeField<R>("language", &R::language),
      MakeField<R>("lastAdDisplayTime", &R::lastAdDisplayTime, kNotInJson),
      MakeField<R>("isDisplayAd", &R::isDisplayAd),
      MakeField<R>("nextRewardTime", &R::nextRewardTime),
      MakeField<R>("rewardIndex", &R::rewardIndex),
  };
};

// The .NET class of each enumeration a record holds.
template <class E>
inline constexpr std::string_view kEnumClass{};
template <>
inline constexpr std::string_view kEnumClass<Define::Asset> = "Define+Asset";
template <>
inline constexpr std::string_view kEnumClass<Define::Language> = "Define+Language";

// How .NET names what holds the records: lists, and an enumeration's one member.
inline constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1";
inline constexpr std::string_view kEnumValueMember = "value__";

template <class Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<std::remove_const_t<decltype(Table<Record>::kFields)>>;

// Calls f(field) for each field of Record, in file order.
template <class Record, class F>
constexpr void ForEachField(F&& f) {
  std::apply([&](const auto&... field) { (f(field), ...); }, Table<Record>::kFields);
}

// Calls f(field, index) for each field of Record, the index as a std::integral_constant.
template <class Record, class F>
constexpr void ForEachFieldIndexed(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::get<I>(Table<Record>::kFields), std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<kFieldCount<Record>>{});
}

// Calls f(field) for the index-th field of Record only.
template <class Record, class F>
constexpr void WithField(std::size_t index, F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    static_cast<void>(((index == I ? (f(std::get<I>(Table<Record>::kFields)), true) : false) || ...));
  }(std::make_index_sequence<kFieldCount<Record>>{});
}

// Two fields of one name would make a record ambiguous.
template <class Record>
constexpr bool NamesAreUnique() {
  std::array<std::string_view, kFieldCount<Record>> names{};
  std::size_t count = 0;
  ForEachField<Record>([&](const auto& field) { names[count++] = field.name; });
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}
// Lists inside the lists' records would need writers and readers that queue them.
template <class Record>
constexpr bool HoldsNoLists() {
  bool none = true;
  ForEachField<Record>([&](const auto& field) {
    none = none && kWireOf<decltype(field)> != Wire::Records && kWireOf<decltype(field)> != Wire::Strings;
  });
  return none;
}
// The JSON form has no date type.
template <class Record>
constexpr bool DatesStayOutOfJson() {
  bool out = true;
  ForEachField<Record>([&](const auto& field) {
    out = out && (kWireOf<decltype(field)> != Wire::Date || field.Has(kNotInJson));
  });
  return out;
}
static_assert(NamesAreUnique<PlayInfo::PlayData>() && NamesAreUnique<Define::StageClearInfo>() &&
              NamesAreUnique<Define::CatInfo>() && NamesAreUnique<Define::GoalInfo>() &&
              NamesAreUnique<Define::RoomInfo>() && NamesAreUnique<Define::ActiveRoomItem>());
static_assert(HoldsNoLists<Define::StageClearInfo>() && HoldsNoLists<Define::CatInfo>() &&
              HoldsNoLists<Define::GoalInfo>() && HoldsNoLists<Define::RoomInfo>() &&
              HoldsNoLists<Define::ActiveRoomItem>());
static_assert(DatesStayOutOfJson<PlayInfo::PlayData>() && DatesStayOutOfJson<Define::StageClearInfo>() &&
              DatesStayOutOfJson<Define::CatInfo>() && DatesStayOutOfJson<Define::GoalInfo>() &&
              DatesStayOutOfJson<Define::RoomInfo>() && DatesStayOutOfJson<Define::ActiveRoomItem>());

}  // namespace play_data_fields
