#include "data/play_data_nrbf.h"

#include <array>
#include <new>
#include <string_view>
#include <utility>

#include "engine/resources/nrbf/nrbf_reader.h"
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

}  // namespace

std::vector<std::uint8_t> PlayDataToNrbf(const PlayInfo::PlayData& data) {
  return SaveWriter().Run(data);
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
  try {
    const nrbf::Graph graph = nrbf::Reader::Read(bytes);
    return PlayDataFromGraph(graph);
  } catch (const FormatError& error) {
    return {nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "not enough memory to read the save file"};
  }
}
