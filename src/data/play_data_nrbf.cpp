#include "data/play_data_nrbf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_text.h"
#include "engine/resources/nrbf/nrbf_writer.h"

namespace {

namespace nrbf = engine::nrbf;
using nrbf::BinaryType;
using nrbf::ClassLayout;
using nrbf::FormatError;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;

constexpr char kPlayDataClass[] = "PlayInfo+PlayData";
constexpr char kStageClearInfoClass[] = "Define+StageClearInfo";
constexpr char kCatInfoClass[] = "Define+CatInfo";
constexpr char kGoalInfoClass[] = "Define+GoalInfo";
constexpr char kRoomInfoClass[] = "Define+RoomInfo";
constexpr char kActiveRoomItemClass[] = "Define+ActiveRoomItem";
constexpr char kAssetClass[] = "Define+Asset";
constexpr char kLanguageClass[] = "Define+Language";
constexpr char kListClassPrefix[] = "System.Collections.Generic.List`1";
constexpr char kStringTypeName[] =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr char kEnumValueMember[] = "value__";
constexpr std::int32_t kListVersion = 0;  // List<T>'s change counter; readers ignore it

std::string ListClassOf(std::string_view elementTypeName) {
  std::string name = kListClassPrefix;
  name.append("[[").append(elementTypeName).append("]]");
  return name;
}
std::string ListClassOfRecords(const char* recordClass) {
  std::string element = recordClass;
  element.append(", ").append(kSaveLibraryName);
  return ListClassOf(element);
}
std::string ArrayClassOf(const char* recordClass) {
  std::string name = recordClass;
  name.append("[]");
  return name;
}

TypeInfo Int32Type() { return TypeInfo::Primitive(PrimitiveType::Int32); }
TypeInfo BooleanType() { return TypeInfo::Primitive(PrimitiveType::Boolean); }
TypeInfo SingleType() { return TypeInfo::Primitive(PrimitiveType::Single); }
TypeInfo UserType(const char* name) { return TypeInfo::Class(name, kSaveLibraryName); }

ClassLayout UserLayout(const char* name, std::vector<std::string> members,
                       std::vector<TypeInfo> types) {
  return ClassLayout{name, kSaveLibraryName, std::move(members), std::move(types), true};
}

// Layouts, built once; the writer tells first and later objects of a class apart by
// the layout's address. Layouts view their names: the composed ones are kept here,
// ahead of the layouts (members are built in order), which is why this is not copyable.
struct Layouts {
  Layouts() = default;
  Layouts(const Layouts&) = delete;
  Layouts& operator=(const Layouts&) = delete;

  std::string stageListName = ListClassOfRecords(kStageClearInfoClass);
  std::string catListName = ListClassOfRecords(kCatInfoClass);
  std::string goalListName = ListClassOfRecords(kGoalInfoClass);
  std::string roomListName = ListClassOfRecords(kRoomInfoClass);
  std::string activeListName = ListClassOfRecords(kActiveRoomItemClass);
  std::string stringListName = ListClassOf(kStringTypeName);
  std::string stageArrayName = ArrayClassOf(kStageClearInfoClass);
  std::string catArrayName = ArrayClassOf(kCatInfoClass);
  std::string goalArrayName = ArrayClassOf(kGoalInfoClass);
  std::string roomArrayName = ArrayClassOf(kRoomInfoClass);
  std::string activeArrayName = ArrayClassOf(kActiveRoomItemClass);

  ClassLayout playData = UserLayout(
      kPlayDataClass,
      {"platform", "userId", "email", "diamond", "emerald", "stageClearInfoList",
       "myCatInfoList", "myGoalInfoList", "myRoomInfoList", "activeRoomItemList",
       "activeRoomItemSiblings", "goalPoints", "itemShield", "itemClaw", "bgm", "sfx",
       "language", "lastAdDisplayTime", "isDisplayAd", "nextRewardTime", "rewardIndex"},
      {TypeInfo::String(), TypeInfo::String(), TypeInfo::String(), Int32Type(), Int32Type(),
       TypeInfo::SystemClass(stageListName), TypeInfo::SystemClass(catListName),
       TypeInfo::SystemClass(goalListName), TypeInfo::SystemClass(roomListName),
       TypeInfo::SystemClass(activeListName), TypeInfo::SystemClass(stringListName), Int32Type(),
       BooleanType(), BooleanType(), BooleanType(), BooleanType(), UserType(kLanguageClass),
       TypeInfo::Primitive(PrimitiveType::DateTime), BooleanType(),
       TypeInfo::Primitive(PrimitiveType::Int64), Int32Type()});
  ClassLayout stageClearInfo =
      UserLayout(kStageClearInfoClass, {"stageNumber", "stageName", "stars", "isClear"},
                 {Int32Type(), TypeInfo::String(), Int32Type(), BooleanType()});
  ClassLayout catInfo = UserLayout(
      kCatInfoClass,
      {"catIdx", "catName", "asset", "price", "purchaseYN", "shopTitle", "shopContent",
       "shopMessage", "useYN"},
      {Int32Type(), TypeInfo::String(), UserType(kAssetClass), Int32Type(), TypeInfo::String(),
       TypeInfo::String(), TypeInfo::String(), TypeInfo::String(), TypeInfo::String()});
  ClassLayout goalInfo = UserLayout(
      kGoalInfoClass,
      {"goalIdx", "goalName", "asset", "price", "purchaseYN", "shopTitle", "extraPoint", "useYN"},
      {Int32Type(), TypeInfo::String(), UserType(kAssetClass), Int32Type(), TypeInfo::String(),
       TypeInfo::String(), Int32Type(), TypeInfo::String()});
  ClassLayout roomInfo = UserLayout(
      kRoomInfoClass, {"itemName", "asset", "price", "purchaseYN", "useYN"},
      {TypeInfo::String(), UserType(kAssetClass), Int32Type(), TypeInfo::String(),
       TypeInfo::String()});
  ClassLayout activeRoomItem = UserLayout(
      kActiveRoomItemClass, {"itemName", "posX", "posY", "scaleX", "sprite"},
      {TypeInfo::String(), SingleType(), SingleType(), SingleType(), TypeInfo::String()});
  ClassLayout asset = UserLayout(kAssetClass, {kEnumValueMember}, {Int32Type()});
  ClassLayout language = UserLayout(kLanguageClass, {kEnumValueMember}, {Int32Type()});

  static ClassLayout ListLayout(const std::string& listName, const std::string& arrayName) {
    return ClassLayout{listName,
                       "",
                       {"_items", "_size", "_version"},
                       {TypeInfo::Class(arrayName, kSaveLibraryName), Int32Type(), Int32Type()},
                       true};
  }
  ClassLayout stageList = ListLayout(stageListName, stageArrayName);
  ClassLayout catList = ListLayout(catListName, catArrayName);
  ClassLayout goalList = ListLayout(goalListName, goalArrayName);
  ClassLayout roomList = ListLayout(roomListName, roomArrayName);
  ClassLayout activeList = ListLayout(activeListName, activeArrayName);
  ClassLayout stringList = ClassLayout{stringListName,
                                       "",
                                       {"_items", "_size", "_version"},
                                       {TypeInfo::StringArray(), Int32Type(), Int32Type()},
                                       true};
  TypeInfo stageElement = UserType(kStageClearInfoClass);
  TypeInfo catElement = UserType(kCatInfoClass);
  TypeInfo goalElement = UserType(kGoalInfoClass);
  TypeInfo roomElement = UserType(kRoomInfoClass);
  TypeInfo activeElement = UserType(kActiveRoomItemClass);
};

const Layouts& GetLayouts() {
  static const Layouts layouts;
  return layouts;
}

// ---- writing ---------------------------------------------------------------------

class SaveWriter {
 public:
  std::vector<std::uint8_t> Run(const PlayInfo::PlayData& data) {
    const Layouts& l = GetLayouts();
    const std::int32_t root = w_.NewId();
    w_.Header(root);
    w_.BeginClass(l.playData, root);
    w_.NullableString(data.platform);
    w_.NullableString(data.userId);
    w_.NullableString(data.email);
    w_.Int32(data.diamond);
    w_.Int32(data.emerald);
    const std::int32_t stages = ListReference(data.stageClearInfoList);
    const std::int32_t cats = ListReference(data.myCatInfoList);
    const std::int32_t goals = ListReference(data.myGoalInfoList);
    const std::int32_t rooms = ListReference(data.myRoomInfoList);
    const std::int32_t actives = ListReference(data.activeRoomItemList);
    const std::int32_t siblings = ListReference(data.activeRoomItemSiblings);
    w_.Int32(0);  // goalPoints is derived again on load
    w_.Boolean(data.itemShield);
    w_.Boolean(data.itemClaw);
    w_.Boolean(data.bgm);
    w_.Boolean(data.sfx);
    Enum(l.language, data.language);
    w_.DateTime(LocalDate(data.lastAdDisplayTime).ToBinaryRaw());
    w_.Boolean(data.isDisplayAd);
    w_.Int64(data.nextRewardTime);
    w_.Int32(data.rewardIndex);

    // Then, breadth first as .NET queues them: the lists, their arrays, the records.
    const std::int32_t stageItems = ListRecord(l.stageList, stages, data.stageClearInfoList);
    const std::int32_t catItems = ListRecord(l.catList, cats, data.myCatInfoList);
    const std::int32_t goalItems = ListRecord(l.goalList, goals, data.myGoalInfoList);
    const std::int32_t roomItems = ListRecord(l.roomList, rooms, data.myRoomInfoList);
    const std::int32_t activeItems = ListRecord(l.activeList, actives, data.activeRoomItemList);
    const std::int32_t siblingItems = StringListRecord(siblings, data.activeRoomItemSiblings);

    std::vector<std::int32_t> stageIds = ItemsArray(stageItems, l.stageElement, data.stageClearInfoList);
    std::vector<std::int32_t> catIds = ItemsArray(catItems, l.catElement, data.myCatInfoList);
    std::vector<std::int32_t> goalIds = ItemsArray(goalItems, l.goalElement, data.myGoalInfoList);
    std::vector<std::int32_t> roomIds = ItemsArray(roomItems, l.roomElement, data.myRoomInfoList);
    std::vector<std::int32_t> activeIds =
        ItemsArray(activeItems, l.activeElement, data.activeRoomItemList);
    if (siblingItems != 0) {
      w_.ArraySingleString(siblingItems, static_cast<std::int32_t>(data.activeRoomItemSiblings->size()));
      for (const std::string& name : *data.activeRoomItemSiblings) w_.String(name);
    }

    Records(stageIds, data.stageClearInfoList, [&](const Define::StageClearInfo& r) {
      w_.Int32(r.stageNumber);
      w_.NullableString(r.stageName);
      w_.Int32(r.stars);
      w_.Boolean(r.isClear);
    }, l.stageClearInfo);
    Records(catIds, data.myCatInfoList, [&](const Define::CatInfo& r) {
      w_.Int32(r.catIdx);
      w_.NullableString(r.catName);
      Enum(l.asset, r.asset);
      w_.Int32(r.price);
      w_.NullableString(r.purchaseYN);
      w_.NullableString(r.shopTitle);
      w_.NullableString(r.shopContent);
      w_.NullableString(r.shopMessage);
      w_.NullableString(r.useYN);
    }, l.catInfo);
    Records(goalIds, data.myGoalInfoList, [&](const Define::GoalInfo& r) {
      w_.Int32(r.goalIdx);
      w_.NullableString(r.goalName);
      Enum(l.asset, r.asset);
      w_.Int32(r.price);
      w_.NullableString(r.purchaseYN);
      w_.NullableString(r.shopTitle);
      w_.Int32(r.extraPoint);
      w_.NullableString(r.useYN);
    }, l.goalInfo);
    Records(roomIds, data.myRoomInfoList, [&](const Define::RoomInfo& r) {
      w_.NullableString(r.itemName);
      Enum(l.asset, r.asset);
      w_.Int32(r.price);
      w_.NullableString(r.purchaseYN);
      w_.NullableString(r.useYN);
    }, l.roomInfo);
    Records(activeIds, data.activeRoomItemList, [&](const Define::ActiveRoomItem& r) {
      w_.NullableString(r.itemName);
      w_.Single(r.posX);
      w_.Single(r.posY);
      w_.Single(r.scaleX);
      w_.NullableString(r.sprite);
    }, l.activeRoomItem);
    w_.End();
    return w_.Take();
  }

 private:
  // A list member: a reference to the list written later, or null. Answers its id (0: null).
  template <class List>
  std::int32_t ListReference(const List& list) {
    if (!list) {
      w_.Null();
      return 0;
    }
    const std::int32_t id = w_.NewId();
    w_.Reference(id);
    return id;
  }

  // The List`1 object; answers the id of its _items array (0 when the list is null).
  template <class T>
  std::int32_t ListRecord(const ClassLayout& layout, std::int32_t id, const RecordList<T>& list) {
    if (id == 0) return 0;
    w_.BeginClass(layout, id);
    const std::int32_t items = w_.NewId();
    w_.Reference(items);
    w_.Int32(static_cast<std::int32_t>(list->size()));
    w_.Int32(kListVersion);
    return items;
  }

  std::int32_t StringListRecord(std::int32_t id, const StringList& list) {
    if (id == 0) return 0;
    w_.BeginClass(GetLayouts().stringList, id);
    const std::int32_t items = w_.NewId();
    w_.Reference(items);
    w_.Int32(static_cast<std::int32_t>(list->size()));
    w_.Int32(kListVersion);
    return items;
  }

  // The T[] behind a list: one reference per record (ids answered in order, 0 for a
  // null entry), the records themselves following later.
  template <class T>
  std::vector<std::int32_t> ItemsArray(std::int32_t id, const TypeInfo& element,
                                       const RecordList<T>& list) {
    std::vector<std::int32_t> ids;
    if (id == 0) return ids;
    static const std::vector<std::int32_t> kNoBounds;
    w_.BinaryArray(id, nrbf::BinaryArrayType::Single,
                   {static_cast<std::int32_t>(list->size())}, kNoBounds, element);
    ids.reserve(list->size());
    for (const auto& record : *list) {
      if (record) {
        ids.push_back(w_.NewId());
        w_.Reference(ids.back());
      } else {
        ids.push_back(0);
        w_.Null();
      }
    }
    return ids;
  }

  template <class T, class Fields>
  void Records(const std::vector<std::int32_t>& ids, const RecordList<T>& list, Fields fields,
               const ClassLayout& layout) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == 0) continue;
      w_.BeginClass(layout, ids[i]);
      fields(*(*list)[i]);
    }
  }

  // The file keeps the local clock; an unspecified date already counts as local.
  static engine::DateTime LocalDate(const engine::DateTime& date) {
    if (date.GetKind() == engine::DateTime::Kind::Utc) return date.ToLocalTime();
    return engine::DateTime(date.Ticks(), engine::DateTime::Kind::Local);
  }

  // Enumerations are value types: written inline as their class with value__.
  template <class E>
  void Enum(const ClassLayout& layout, E value) {
    w_.BeginClass(layout, w_.NewValueTypeId());
    w_.Int32(static_cast<std::int32_t>(value));
  }

  nrbf::Writer w_;
};

// ---- reading ---------------------------------------------------------------------

class SaveReader {
 public:
  PlayInfo::PlayData Run(const nrbf::Graph& graph) {
    const nrbf::Object* root = graph.root();
    if (root == nullptr || root->kind() != nrbf::Object::Kind::Class ||
        root->ClassName() != kPlayDataClass) {
      throw FormatError("the stream holds " + Describe(root) + ", not a " + kPlayDataClass);
    }
    const nrbf::Object& o = *root;
    PlayInfo::PlayData d;
    BeginObject();
    d.platform = String(o, "platform");
    d.userId = String(o, "userId");
    d.email = String(o, "email");
    d.diamond = Int32(o, "diamond");
    d.emerald = Int32(o, "emerald");
    d.stageClearInfoList = List<Define::StageClearInfo>(o, "stageClearInfoList", kStageClearInfoClass,
                                                        [&](const nrbf::Object& r, auto& out) {
      out.stageNumber = Int32(r, "stageNumber");
      out.stageName = String(r, "stageName");
      out.stars = Int32(r, "stars");
      out.isClear = Boolean(r, "isClear");
    });
    d.myCatInfoList = List<Define::CatInfo>(o, "myCatInfoList", kCatInfoClass,
                                            [&](const nrbf::Object& r, auto& out) {
      out.catIdx = Int32(r, "catIdx");
      out.catName = String(r, "catName");
      out.asset = Enum<Define::Asset>(r, "asset");
      out.price = Int32(r, "price");
      out.purchaseYN = String(r, "purchaseYN");
      out.shopTitle = String(r, "shopTitle");
      out.shopContent = String(r, "shopContent");
      out.shopMessage = String(r, "shopMessage");
      out.useYN = String(r, "useYN");
    });
    d.myGoalInfoList = List<Define::GoalInfo>(o, "myGoalInfoList", kGoalInfoClass,
                                              [&](const nrbf::Object& r, auto& out) {
      out.goalIdx = Int32(r, "goalIdx");
      out.goalName = String(r, "goalName");
      out.asset = Enum<Define::Asset>(r, "asset");
      out.price = Int32(r, "price");
      out.purchaseYN = String(r, "purchaseYN");
      out.shopTitle = String(r, "shopTitle");
      out.extraPoint = Int32(r, "extraPoint");
      out.useYN = String(r, "useYN");
    });
    d.myRoomInfoList = List<Define::RoomInfo>(o, "myRoomInfoList", kRoomInfoClass,
                                              [&](const nrbf::Object& r, auto& out) {
      out.itemName = String(r, "itemName");
      out.asset = Enum<Define::Asset>(r, "asset");
      out.price = Int32(r, "price");
      out.purchaseYN = String(r, "purchaseYN");
      out.useYN = String(r, "useYN");
    });
    d.activeRoomItemList = List<Define::ActiveRoomItem>(o, "activeRoomItemList",
                                                        kActiveRoomItemClass,
                                                        [&](const nrbf::Object& r, auto& out) {
      out.itemName = String(r, "itemName");
      out.posX = Single(r, "posX");
      out.posY = Single(r, "posY");
      out.scaleX = Single(r, "scaleX");
      out.sprite = String(r, "sprite");
    });
    d.activeRoomItemSiblings = Strings(o, "activeRoomItemSiblings");
    d.goalPoints = Int32(o, "goalPoints");
    d.itemShield = Boolean(o, "itemShield");
    d.itemClaw = Boolean(o, "itemClaw");
    d.bgm = Boolean(o, "bgm");
    d.sfx = Boolean(o, "sfx");
    d.language = Enum<Define::Language>(o, "language");
    d.lastAdDisplayTime = Date(o, "lastAdDisplayTime");
    d.isDisplayAd = Boolean(o, "isDisplayAd");
    d.nextRewardTime = Int64(o, "nextRewardTime");
    d.rewardIndex = Int32(o, "rewardIndex");
    return d;
  }

 private:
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
  static constexpr std::size_t kRememberedLookups = 32;  // more than any record's members

  void BeginObject() { nextLookup_ = 0; }

  const nrbf::Value* Find(const nrbf::Object& o, std::string_view member) {
    const nrbf::ClassLayout* layout = o.layout();
    if (layout == nullptr) return nullptr;
    std::size_t index;
    if (nextLookup_ < kRememberedLookups) {
      Lookup& memo = lookups_[nextLookup_++];
      if (memo.layout != layout || memo.name != member.data()) {
        memo = {layout, member.data(), layout->FindMember(member)};
      }
      index = memo.index;
    } else {
      index = layout->FindMember(member);
    }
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
    std::string where = kPlayDataClass;
    if (listName_ != nullptr) where += "." + std::string(listName_) + "[" + std::to_string(listIndex_) + "]";
    return where;
  }

  std::string Where(std::string_view member) const { return Context() + "." + std::string(member); }

  [[noreturn, gnu::noinline]] void Wrong(std::string_view member, const char* expected,
                                         const nrbf::Value& found) const {
    throw FormatError(Where(member) + ": expected " + expected + ", found " + Describe(found));
  }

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
    if (v.IsNull()) return std::nullopt;
    if (v.kind() != nrbf::Value::Kind::String) Wrong(member, "a string", v);
    return std::string(v.text());
  }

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
    const nrbf::Value* inner = Find(*boxed, kEnumValueMember);
    if (inner == nullptr || !inner->Is(PrimitiveType::Int32)) {
      throw FormatError(Where(member) + ": enumeration without an Int32 value__");
    }
    return static_cast<E>(inner->AsInt32());
  }

  // The elements in use of a List`1 member, or none when the member is null.
  const nrbf::Value* ListItems(const nrbf::Object& o, std::string_view member, std::size_t& size) {
    const nrbf::Value& v = Need(o, member);
    if (v.IsNull()) return nullptr;
    const nrbf::Object* list = v.object();
    if (list == nullptr || list->kind() != nrbf::Object::Kind::Class ||
        !list->ClassName().starts_with(kListClassPrefix)) {
      Wrong(member, "a List`1", v);
    }
    const nrbf::Value* sizeValue = list->Member("_size");
    const nrbf::Value* items = list->Member("_items");
    if (sizeValue == nullptr || !sizeValue->Is(PrimitiveType::Int32) || items == nullptr) {
      throw FormatError(Where(member) + ": list without _items and an Int32 _size");
    }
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
    if (count < 0 || static_cast<std::size_t>(count) > array->values().size()) {
      throw FormatError(Where(member) + ": _size " + std::to_string(count) + " outside its " +
                        std::to_string(array->values().size()) + " items");
    }
    size = static_cast<std::size_t>(count);
    return array->values().data();
  }

  template <class T, class Fill>
  RecordList<T> List(const nrbf::Object& o, const char* member, const char* recordClass, Fill fill) {
    std::size_t size = 0;
    const nrbf::Value* items = ListItems(o, member, size);
    if (items == nullptr) return nullptr;
    const std::size_t rootLookup = nextLookup_;
    RecordList<T> list = MakeRecordList<T>();
    list->reserve(size);
    const nrbf::ClassLayout* checked = nullptr;  // the last layout found to be recordClass
    for (std::size_t i = 0; i < size; ++i) {
      const nrbf::Value& item = items[i];
      if (item.IsNull()) continue;  // a null entry carries nothing
      listName_ = member;
      listIndex_ = i;
      const nrbf::Object* record = item.object();
      if (record == nullptr || record->kind() != nrbf::Object::Kind::Class) {
        throw FormatError(Context() + ": expected a " + recordClass + ", found " +
                          (record ? Describe(record) : std::string(Describe(item))));
      }
      if (record->layout() != checked) {
        if (record->ClassName() != recordClass) {
          throw FormatError(Context() + ": expected a " + recordClass + ", found " + Describe(record));
        }
        checked = record->layout();
      }
      auto out = std::make_shared<T>();
      BeginObject();
      fill(*record, *out);
      list->push_back(std::move(out));
    }
    listName_ = nullptr;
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
        throw FormatError(Where(member) + "[" + std::to_string(i) + "]: expected a string, found " +
                          Describe(item));
      }
      list->emplace_back(item.text());
    }
    return list;
  }

  const char* listName_ = nullptr;  // the list being read, if any
  std::size_t listIndex_ = 0;
  std::array<Lookup, kRememberedLookups> lookups_{};
  std::size_t nextLookup_ = 0;
};


// ---- reading the layout this game writes, directly -------------------------------

// The stream leaves the layout KnownLayoutReader decodes; the general reader decides
// then (accepting it, or rejecting it with the reason).
struct Unusual {};

// Decodes the record straight from the bytes when the stream is laid out as SaveWriter
// (and .NET, for the same member order) lays it out: every class with exactly the
// members and primitive types SaveWriter declares, the objects after the root in the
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
        if (ClassRecord(type) != Shape::PlayData || lastId_ != rootId) Bail();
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

  // StageBaseLast: a stage record as .NET and Mono lay out the derived class, its own
  // members first and those of its base StageInfo after them.
  enum class Shape : std::uint8_t { PlayData, Enum, List, Stage, StageBaseLast, Cat, Goal, Room, Active };
  // A member's declared type: a primitive, or anything written as a record of its own.
  struct Member {
    const char* name;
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
  static constexpr PrimitiveType kInt32 = PrimitiveType::Int32;
  static constexpr PrimitiveType kBoolean = PrimitiveType::Boolean;
  static constexpr PrimitiveType kSingle = PrimitiveType::Single;
  static constexpr Member kPlayDataMembers[] = {
      {"platform", kRecord}, {"userId", kRecord}, {"email", kRecord}, {"diamond", kInt32},
      {"emerald", kInt32}, {"stageClearInfoList", kRecord}, {"myCatInfoList", kRecord},
      {"myGoalInfoList", kRecord}, {"myRoomInfoList", kRecord}, {"activeRoomItemList", kRecord},
      {"activeRoomItemSiblings", kRecord}, {"goalPoints", kInt32}, {"itemShield", kBoolean},
      {"itemClaw", kBoolean}, {"bgm", kBoolean}, {"sfx", kBoolean}, {"language", kRecord},
      {"lastAdDisplayTime", PrimitiveType::DateTime}, {"isDisplayAd", kBoolean},
      {"nextRewardTime", PrimitiveType::Int64}, {"rewardIndex", kInt32}};
  static constexpr Member kEnumMembers[] = {{kEnumValueMember, kInt32}};
  static constexpr Member kListMembers[] = {{"_items", kRecord}, {"_size", kInt32}, {"_version", kInt32}};
  static constexpr Member kStageMembers[] = {
      {"stageNumber", kInt32}, {"stageName", kRecord}, {"stars", kInt32}, {"isClear", kBoolean}};
  static constexpr Member kStageBaseLastMembers[] = {{"stars", kInt32},
                                                     {"isClear", kBoolean},
                                                     {"stageNumber", kInt32},
                                                     {"stageName", kRecord}};
  // .NET Framework names members inherited from a base class "Base+member".
  static constexpr std::string_view kStageBasePrefix = "StageInfo+";
  static constexpr Member kCatMembers[] = {
      {"catIdx", kInt32}, {"catName", kRecord}, {"asset", kRecord}, {"price", kInt32},
      {"purchaseYN", kRecord}, {"shopTitle", kRecord}, {"shopContent", kRecord},
      {"shopMessage", kRecord}, {"useYN", kRecord}};
  static constexpr Member kGoalMembers[] = {
      {"goalIdx", kInt32}, {"goalName", kRecord}, {"asset", kRecord}, {"price", kInt32},
      {"purchaseYN", kRecord}, {"shopTitle", kRecord}, {"extraPoint", kInt32}, {"useYN", kRecord}};
  static constexpr Member kRoomMembers[] = {{"itemName", kRecord}, {"asset", kRecord}, {"price", kInt32},
                                            {"purchaseYN", kRecord}, {"useYN", kRecord}};
  static constexpr Member kActiveMembers[] = {{"itemName", kRecord}, {"posX", kSingle}, {"posY", kSingle},
                                              {"scaleX", kSingle}, {"sprite", kRecord}};
  static constexpr std::size_t kMaxMembers = std::size(kPlayDataMembers);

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
    Shape shape;
    std::span<const Member> members;
    if (name == kPlayDataClass) {
      shape = Shape::PlayData;
      members = kPlayDataMembers;
    } else if (name == kStageClearInfoClass) {
      // Which of the two orders: the first member's name tells.
      const std::uint8_t* at = p_;
      I32();
      const bool baseLast = Raw() == kStageBaseLastMembers[0].name;
      p_ = at;
      shape = baseLast ? Shape::StageBaseLast : Shape::Stage;
      members = baseLast ? std::span<const Member>(kStageBaseLastMembers) : std::span<const Member>(kStageMembers);
    } else if (name == kCatInfoClass) {
      shape = Shape::Cat;
      members = kCatMembers;
    } else if (name == kGoalInfoClass) {
      shape = Shape::Goal;
      members = kGoalMembers;
    } else if (name == kRoomInfoClass) {
      shape = Shape::Room;
      members = kRoomMembers;
    } else if (name == kActiveRoomItemClass) {
      shape = Shape::Active;
      members = kActiveMembers;
    } else if (name.starts_with(kListClassPrefix)) {
      shape = Shape::List;
      members = kListMembers;
    } else {
      shape = Shape::Enum;  // any class of one Int32 value__ reads as an enumeration
      members = kEnumMembers;
    }
    if (I32() != static_cast<std::int32_t>(members.size())) Bail();
    for (const Member& member : members) {
      std::string_view got = Raw();
      if (shape == Shape::StageBaseLast && got.starts_with(kStageBasePrefix)) got.remove_prefix(kStageBasePrefix.size());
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
    if (ClassRecord(U8()) != Shape::Enum) Bail();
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

  void ReadPlayData() {
    Spend(std::size(kPlayDataMembers));
    String(d_.platform);
    String(d_.userId);
    String(d_.email);
    d_.diamond = I32();
    d_.emerald = I32();
    for (std::uint8_t list = 0; list < kLists; ++list) ListReference(list);
    d_.goalPoints = I32();
    d_.itemShield = Boolean();
    d_.itemClaw = Boolean();
    d_.bgm = Boolean();
    d_.sfx = Boolean();
    d_.language = Enum<Define::Language>();
    const std::optional<engine::DateTime> date = engine::DateTime::FromBinaryRaw(Fixed<std::uint64_t>());
    if (!date) Bail();
    d_.lastAdDisplayTime = *date;
    d_.isDisplayAd = Boolean();
    d_.nextRewardTime = Fixed<std::int64_t>();
    d_.rewardIndex = I32();
  }

  static constexpr std::uint8_t kLists = 6;  // the list members, in member order
  static constexpr Shape kListShapes[] = {Shape::Stage, Shape::Cat, Shape::Goal, Shape::Room, Shape::Active};

  void TopLevelObject(std::uint8_t type) {
    if (next_ == pending_.size()) Bail();
    Pending& next = pending_[next_];
    const Pending p = next;  // a copy: reading may add to pending_
    if (p.wait != Wait::Records || ++next.done == p.count) ++next_;
    switch (p.wait) {
      case Wait::List:
        if (ClassRecord(type) != Shape::List || lastId_ != p.id) Bail();
        ReadList(p.list);
        break;
      case Wait::Array:
        ReadArray(type, p);
        break;
      case Wait::Records: {
        const Shape shape = kListShapes[p.list];
        const Shape read = ClassRecord(type);
        const bool stageBaseLast = shape == Shape::Stage && read == Shape::StageBaseLast;
        if ((read != shape && !stageBaseLast) || lastId_ != recordIds_[nextRecord_++]) Bail();
        switch (p.list) {
          case 0:
            if (stageBaseLast) {
              ReadStageBaseLast(*(*d_.stageClearInfoList)[p.done]);
            } else {
              ReadRecord(*(*d_.stageClearInfoList)[p.done]);
            }
            break;
          case 1: ReadRecord(*(*d_.myCatInfoList)[p.done]); break;
          case 2: ReadRecord(*(*d_.myGoalInfoList)[p.done]); break;
          case 3: ReadRecord(*(*d_.myRoomInfoList)[p.done]); break;
          default: ReadRecord(*(*d_.activeRoomItemList)[p.done]); break;
        }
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
    switch (list) {
      case 0: d_.stageClearInfoList = MakeRecordList<Define::StageClearInfo>(); break;
      case 1: d_.myCatInfoList = MakeRecordList<Define::CatInfo>(); break;
      case 2: d_.myGoalInfoList = MakeRecordList<Define::GoalInfo>(); break;
      case 3: d_.myRoomInfoList = MakeRecordList<Define::RoomInfo>(); break;
      case 4: d_.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>(); break;
      default: d_.activeRoomItemSiblings = std::make_shared<std::vector<std::string>>(); break;
    }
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
    std::size_t records;
    switch (p.list) {
      case 0: records = Records(d_.stageClearInfoList, length, p.size); break;
      case 1: records = Records(d_.myCatInfoList, length, p.size); break;
      case 2: records = Records(d_.myGoalInfoList, length, p.size); break;
      case 3: records = Records(d_.myRoomInfoList, length, p.size); break;
      case 4: records = Records(d_.activeRoomItemList, length, p.size); break;
      default: Strings(length, p.size); return;
    }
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

  void Strings(std::int32_t length, std::int32_t size) {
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
    d_.activeRoomItemSiblings = std::move(list);
  }

  void ReadRecord(Define::StageClearInfo& r) {
    Spend(std::size(kStageMembers));
    r.stageNumber = I32();
    String(r.stageName);
    r.stars = I32();
    r.isClear = Boolean();
  }

  void ReadStageBaseLast(Define::StageClearInfo& r) {
    Spend(std::size(kStageBaseLastMembers));
    r.stars = I32();
    r.isClear = Boolean();
    r.stageNumber = I32();
    String(r.stageName);
  }

  void ReadRecord(Define::CatInfo& r) {
    Spend(std::size(kCatMembers));
    r.catIdx = I32();
    String(r.catName);
    r.asset = Enum<Define::Asset>();
    r.price = I32();
    String(r.purchaseYN);
    String(r.shopTitle);
    String(r.shopContent);
    String(r.shopMessage);
    String(r.useYN);
  }

  void ReadRecord(Define::GoalInfo& r) {
    Spend(std::size(kGoalMembers));
    r.goalIdx = I32();
    String(r.goalName);
    r.asset = Enum<Define::Asset>();
    r.price = I32();
    String(r.purchaseYN);
    String(r.shopTitle);
    r.extraPoint = I32();
    String(r.useYN);
  }

  void ReadRecord(Define::RoomInfo& r) {
    Spend(std::size(kRoomMembers));
    String(r.itemName);
    r.asset = Enum<Define::Asset>();
    r.price = I32();
    String(r.purchaseYN);
    String(r.useYN);
  }

  void ReadRecord(Define::ActiveRoomItem& r) {
    Spend(std::size(kActiveMembers));
    String(r.itemName);
    r.posX = Fixed<float>();
    r.posY = Fixed<float>();
    r.scaleX = Fixed<float>();
    String(r.sprite);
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

std::vector<std::uint8_t> PlayDataToNrbf(const PlayInfo::PlayData& data) {
  return SaveWriter().Run(data);
}

std::shared_ptr<PlayInfo::PlayData> PlayDataFromNrbfDirect(std::span<const std::uint8_t> bytes) {
  return ReadKnownLayout(bytes);
}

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
  if (std::shared_ptr<PlayInfo::PlayData> data = ReadKnownLayout(bytes)) return {std::move(data), {}};
  try {
    const nrbf::Graph graph = nrbf::Reader::Read(bytes);
    return PlayDataFromGraph(graph);
  } catch (const FormatError& error) {
    return {nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "not enough memory to read the save file"};
  }
}
