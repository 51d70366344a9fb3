#pragma once

// Save records for the save-file tests, the peer test and the benchmark, and the fixed
// text form the C# peer prints (tests/peers/catdash_save_peer.cs), so records from either
// side compare line by line.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/play_info.h"

namespace save_test {

// Decodes UTF-8 to code points and writes anything outside printable ASCII as UTF-16 escapes,
// which is how C# strings hold text. An absent string gives the bare word null, while a string
// holding that word comes out in quotes, so the two stay apart.
inline std::string Quote(const NullableString& text) {
  if (!text) return "null";
  std::string out = "\"";
  const std::string& s = *text;
  auto unit = [&out](std::uint32_t u) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", u);
    out += buffer;
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      cp = lead & 0x07u;
      length = 4;
    } else if (lead >= 0xE0) {
      cp = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xC0) {
      cp = lead & 0x1Fu;
      length = 2;
    }
    // The second bound stops a sequence cut off at the end of the string from reading past it; i
    // then moves beyond the size and the outer loop ends.
    for (std::size_t k = 1; k < length && i + k < s.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    }
    i += length;
    if (cp == '\\') {
      out += "\\\\";
    } else if (cp == '"') {
      out += "\\\"";
    } else if (cp >= 0x10000) {
      // Code points above the BMP need a surrogate pair. U+1F600 minus 0x10000 is 0xF600, whose
      // upper part 0x3D gives D83D and whose low ten bits 0x200 give DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else if (cp < 0x20 || cp > 0x7E) {
      unit(cp);
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out + "\"";
}

// Prints the raw bit pattern, so equality is exact and no decimal rounding can differ between
// languages: 1.5f gives f:3FC00000. It also tells 0.0f from -0.0f. The memcpy reads the bits
// without breaking the aliasing rules.
inline std::string Bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "f:%08X", bits);
  return buffer;
}

inline const char* KindName(engine::DateTime::Kind kind) {
  switch (kind) {
    case engine::DateTime::Kind::Utc: return "Utc";
    case engine::DateTime::Kind::Local: return "Local";
    default: return "Unspecified";
  }
}

// Calls each with a path such as myCatInfoList[0] and the entry itself; the callback appends the
// field lines. The template lets lists of different record types share the null and count
// handling.
template <class T, class Each>
void DumpList(std::string& o, const std::string& name, const RecordList<T>& list, Each each) {
  // A null list prints name=null and an empty one name.count=0, so a loader that turns one into
  // the other is noticed.
  if (!list) {
    o += name + "=null\n";
    return;
  }
  o += name + ".count=" + std::to_string(list->size()) + "\n";
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = name + "[" + std::to_string(i) + "]";
    // Entries are pointers and may be null themselves, so this check must come before the
    // dereference below.
    if (!(*list)[i]) {
      o += at + "=null\n";
    } else {
      each(at, *(*list)[i]);
    }
  }
}

// Every field of the record, one "path=value" line each, in the C# peer's form.
inline std::string Dump(const PlayInfo::PlayData& d) {
  std::string o;
  auto line = [&o](const std::string& path, const std::string& value) {
    o += path + "=" + value + "\n";
  };
  // Widening to long long sends integers of different sizes, and enum values, through the same
  // to_string overload, so enums appear as their numbers.
  auto num = [](auto v) { return std::to_string(static_cast<long long>(v)); };
  auto boolean = [](bool b) { return std::string(b ? "true" : "false"); };
  // The order of these calls is part of the text form. Adding, dropping or moving one changes the
  // output and has to be matched by whatever the text is compared with.
  line("platform", Quote(d.platform));
  line("userId", Quote(d.userId));
  line("email", Quote(d.email));
  line("diamond", num(d.diamond));
  line("emerald", num(d.emerald));
  DumpList(o, "stageClearInfoList", d.stageClearInfoList,
           [&](const std::string& p, const Define::StageClearInfo& r) {
             line(p + ".stageNumber", num(r.stageNumber));
             line(p + ".stageName", Quote(r.stageName));
             line(p + ".stars", num(r.stars));
             line(p + ".isClear", boolean(r.isClear));
           });
  DumpList(o, "myCatInfoList", d.myCatInfoList, [&](const std::string& p, const Define::CatInfo& r) {
    line(p + ".catIdx", num(r.catIdx));
    line(p + ".catName", Quote(r.catName));
    line(p + ".asset", num(r.asset));
    line(p + ".price", num(r.price));
    line(p + ".purchaseYN", Quote(r.purchaseYN));
    line(p + ".shopTitle", Quote(r.shopTitle));
    line(p + ".shopContent", Quote(r.shopContent));
    line(p + ".shopMessage", Quote(r.shopMessage));
    line(p + ".useYN", Quote(r.useYN));
  });
  DumpList(o, "myGoalInfoList", d.myGoalInfoList, [&](const std::string& p, const Define::GoalInfo& r) {
    line(p + ".goalIdx", num(r.goalIdx));
    line(p + ".goalName", Quote(r.goalName));
    line(p + ".asset", num(r.asset));
    line(p + ".price", num(r.price));
    line(p + ".purchaseYN", Quote(r.purchaseYN));
    line(p + ".shopTitle", Quote(r.shopTitle));
    line(p + ".extraPoint", num(r.extraPoint));
    line(p + ".useYN", Quote(r.useYN));
  });
  DumpList(o, "myRoomInfoList", d.myRoomInfoList, [&](const std::string& p, const Define::RoomInfo& r) {
    line(p + ".itemName", Quote(r.itemName));
    line(p + ".asset", num(r.asset));
    line(p + ".price", num(r.price));
    line(p + ".purchaseYN", Quote(r.purchaseYN));
    line(p + ".useYN", Quote(r.useYN));
  });
  DumpList(o, "activeRoomItemList", d.activeRoomItemList,
           [&](const std::string& p, const Define::ActiveRoomItem& r) {
             line(p + ".itemName", Quote(r.itemName));
             line(p + ".posX", Bits(r.posX));
             line(p + ".posY", Bits(r.posY));
             line(p + ".scaleX", Bits(r.scaleX));
             line(p + ".sprite", Quote(r.sprite));
           });
  // This list holds plain strings, not pointers to records, so it can't go through DumpList. The
  // null and count lines follow the same pattern, but an entry can be empty and never null.
  if (!d.activeRoomItemSiblings) {
    line("activeRoomItemSiblings", "null");
  } else {
    line("activeRoomItemSiblings.count", num(d.activeRoomItemSiblings->size()));
    for (std::size_t i = 0; i < d.activeRoomItemSiblings->size(); ++i) {
      line("activeRoomItemSiblings[" + std::to_string(i) + "]", Quote((*d.activeRoomItemSiblings)[i]));
    }
  }
  line("goalPoints", num(d.goalPoints));
  line("itemShield", boolean(d.itemShield));
  line("itemClaw", boolean(d.itemClaw));
  line("bgm", boolean(d.bgm));
  line("sfx", boolean(d.sfx));
  line("language", num(d.language));
  // Ticks and kind share one line, for example 638500000000000000 Local, so a date that keeps its
  // ticks but loses its kind still differs.
  line("lastAdDisplayTime",
       num(d.lastAdDisplayTime.Ticks()) + " " + KindName(d.lastAdDisplayTime.GetKind()));
  line("isDisplayAd", boolean(d.isDisplayAd));
  line("nextRewardTime", num(d.nextRewardTime));
  line("rewardIndex", num(d.rewardIndex));
  return o;
}

// Every kind of value: nulls and empty strings side by side, non-ASCII text (BMP and an
// astral character), quotes and control characters, two cats "Y", negative and extreme
// numbers, a null list, a mirrored placed item.
inline PlayInfo::PlayData EveryKindRecord() {
  using A = Define::Asset;
  PlayInfo::PlayData d;
  d.platform = "g";
  d.userId = "";
  d.email = std::nullopt;
  d.diamond = -7;
  // The largest 32-bit signed value, next to a negative one above, shows up parsing that narrows
  // or drops the sign.
  d.emerald = 2147483647;
  d.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  d.stageClearInfoList->push_back(std::make_shared<Define::StageClearInfo>(1, "Stage1", 3, true));
  // An empty name here and an absent one in the next entry must come back as "" and null
  // respectively.
  d.stageClearInfoList->push_back(std::make_shared<Define::StageClearInfo>(-3, "", 0, false));
  d.stageClearInfoList->push_back(std::make_shared<Define::StageClearInfo>(50, std::nullopt, 2, true));
  d.myCatInfoList = MakeRecordList<Define::CatInfo>();
  d.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(1, "Cat1", "Y"));
  d.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(
      4, "Cat4", A::EMERALD, 3000, "", "\xE7\x8C\xAB \"q\" \\ \t", "caf\xC3\xA9 \xF0\x9F\x98\x80", "Y"));
  // The flag is assigned after construction, replacing whatever the constructor left there. It
  // makes this second cat the one in use.
  d.myCatInfoList->back()->useYN = "Y";
  d.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(9, std::nullopt, std::nullopt));
  d.myGoalInfoList = MakeRecordList<Define::GoalInfo>();
  // Index 2 is stored before index 1, so code that sorted the list would change the dump.
  d.myGoalInfoList->push_back(
      std::make_shared<Define::GoalInfo>(2, "Goal2", A::DIAMOND, 50, "RABBIT GIRL", "Y", 1));
  d.myGoalInfoList->push_back(std::make_shared<Define::GoalInfo>(1, "Goal1", "Y"));
  d.myRoomInfoList = nullptr;
  d.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
  // The values mix exact floats with 0.1f, which has no exact binary form and so tests that its
  // bits survive a trip through text.
  d.activeRoomItemList->push_back(std::make_shared<Define::ActiveRoomItem>("Girl", 0.0f, 0.0f, 1.5f, ""));
  d.activeRoomItemList->push_back(
      std::make_shared<Define::ActiveRoomItem>("furniture_1", -120.25f, 0.1f, -1.0f, std::nullopt));
  // The order differs from the placed items above, where Girl comes first, and an empty name sits
  // in the middle, so neither reordering nor dropping blanks goes unnoticed.
  d.activeRoomItemSiblings = std::make_shared<std::vector<std::string>>(
      std::vector<std::string>{"furniture_1", "", "Girl", "\xE3\x81\xAD\xE3\x81\x93"});
  d.goalPoints = 0;
  // Neighbouring flags differ within each pair, so swapping the two items or the two sound
  // settings shows in the dump.
  d.itemShield = true;
  d.itemClaw = false;
  d.bgm = false;
  d.sfx = true;
  d.language = Define::Language::JP;
  d.lastAdDisplayTime = engine::DateTime(638'500'000'000'000'000, engine::DateTime::Kind::Local);
  d.isDisplayAd = true;
  d.nextRewardTime = -42;
  d.rewardIndex = 2;
  return d;
}

// A player far into the game: 50 stage records, 9 cats, 6 goals, 42 room and wardrobe
// items, 10 placed items and their drawing order.
inline PlayInfo::PlayData FullPlayer() {
  using A = Define::Asset;
  PlayInfo::PlayData d;
  d.platform = "g";
  d.userId = "g1234567890123456789";
  d.email = "player@example.com";
  d.diamond = 120;
  d.emerald = 45300;
  d.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  for (int n = 1; n <= 50; ++n) {
    // Stars cycle through 1, 2, 3, 0, so stage 4 is cleared with none. Only stage 50 is not clear,
    // and it has 50 % 4 = 2 stars.
    d.stageClearInfoList->push_back(
        std::make_shared<Define::StageClearInfo>(n, "Stage" + std::to_string(n), n % 4, n < 50));
  }
  d.myCatInfoList = MakeRecordList<Define::CatInfo>();
  for (int n = 1; n <= 9; ++n) {
    // Cat 1 is the free one: no currency, price 0 and "N". The other eight cost 3000 emeralds and
    // are marked "Y"; cat 3 is the one in use.
    d.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(
        n, "Cat" + std::to_string(n), n == 1 ? A::NONE : A::EMERALD, n == 1 ? 0 : 3000, "", "", "",
        n == 1 ? "N" : "Y"));
    d.myCatInfoList->back()->useYN = n == 3 ? "Y" : "N";
  }
  d.myGoalInfoList = MakeRecordList<Define::GoalInfo>();
  for (int n = 1; n <= 6; ++n) {
    d.myGoalInfoList->push_back(std::make_shared<Define::GoalInfo>(
        n, "Goal" + std::to_string(n), n == 1 ? A::NONE : A::DIAMOND, n == 1 ? 0 : 50, "GIRL",
        n == 1 ? "N" : "Y", n == 1 ? 0 : 1));
  }
  d.myRoomInfoList = MakeRecordList<Define::RoomInfo>();
  const char* categories[] = {"head", "top", "bottom", "accessory", "wall", "floor", "furniture"};
  for (int i = 0; i < 42; ++i) {
    // The remainder picks the category and the quotient its number, so i = 0 gives head_0 and i =
    // 41 gives furniture_5. Every third item is "Y", which falls on two of the six in each
    // category.
    d.myRoomInfoList->push_back(std::make_shared<Define::RoomInfo>(
        std::string(categories[i % 7]) + "_" + std::to_string(i / 7), i % 3 ? "N" : "Y"));
  }
  d.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
  d.activeRoomItemSiblings = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < 10; ++i) {
    const std::string name = i == 0 ? "Girl" : "furniture_" + std::to_string(i);
    // Positions run from 0 to 112.5 in steps of 12.5, and odd entries are mirrored by a negative
    // scale. The same name goes into the sibling list, so both lists keep one order.
    d.activeRoomItemList->push_back(std::make_shared<Define::ActiveRoomItem>(
        name, 12.5f * static_cast<float>(i), -30.0f, i % 2 ? -1.0f : 1.5f, i == 0 ? "" : "sofa"));
    d.activeRoomItemSiblings->push_back(name);
  }
  // goalPoints and itemClaw are not assigned in this function and keep the defaults of PlayData.
  d.itemShield = true;
  d.bgm = true;
  d.sfx = true;
  d.language = Define::Language::KR;
  d.lastAdDisplayTime = engine::DateTime(638'700'000'000'000'000, engine::DateTime::Kind::Local);
  d.isDisplayAd = true;
  // This doesn't fit in 32 bits, so it needs a 64-bit path all the way through the save and the
  // dump.
  d.nextRewardTime = 638'700'100'000'000'000;
  d.rewardIndex = 1;
  return d;
}

}  // namespace save_test
