/*
 * Checks the JSON form of the player's save: what is written, what is read back and which input is
 * refused. Most tests build a record, pass it through PlayDataToJson and give the text to
 * PlayDataFromJson, which returns either data or an error text. The form isn't a full copy of the
 * record: null strings and lists are written as empty ones and goalPoints as 0. Reading is lenient
 * about missing or unknown keys but strict about types and ranges, and one wrong value refuses the
 * whole text.
 */
#include "data/play_data_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using json = nlohmann::json;

// A record with something in each list and mostly non-default values, so a field lost on the way
// shows up. email is null and goalPoints is 4 on purpose: the written form keeps neither. itemClaw
// and sfx are left at their defaults.
PlayInfo::PlayData SampleRecord() {
  PlayInfo::PlayData data;
  data.platform = "g";
  data.userId = "123";
  data.email = std::nullopt;
  data.diamond = 7;
  data.emerald = 2500;
  data.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  data.stageClearInfoList->push_back(std::make_shared<Define::StageClearInfo>(1, "Stage1", 3, true));
  data.stageClearInfoList->push_back(
      std::make_shared<Define::StageClearInfo>(2, "Stage2", 0, false));
  data.myCatInfoList = MakeRecordList<Define::CatInfo>();
  data.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(1, "Cat1", "Y"));
  data.myCatInfoList->push_back(std::make_shared<Define::CatInfo>(
      4, "Cat4", Define::Asset::EMERALD, 3000, "", "", "", "Y"));
  data.myGoalInfoList = MakeRecordList<Define::GoalInfo>();
  data.myGoalInfoList->push_back(std::make_shared<Define::GoalInfo>(
      2, "Goal2", Define::Asset::DIAMOND, 50, "RABBIT GIRL", "Y", 1));
  data.myRoomInfoList = MakeRecordList<Define::RoomInfo>();
  data.myRoomInfoList->push_back(std::make_shared<Define::RoomInfo>("wall_0", "Y"));
  data.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
  // The numbers are posX, posY and scaleX. -0.1f has no exact binary form, so it shows whether the
  // decimal text brings back the same float.
  data.activeRoomItemList->push_back(
      std::make_shared<Define::ActiveRoomItem>("furniture_1", 12.5f, -0.1f, -1.5f, "sofa"));
  data.activeRoomItemSiblings = std::make_shared<std::vector<std::string>>(
      std::vector<std::string>{"Girl", "furniture_1"});
  data.goalPoints = 4;
  data.itemShield = true;
  data.bgm = true;
  data.language = Define::Language::JP;
  data.isDisplayAd = true;
  // Too large for 32 bits, so both directions have to carry it as a 64-bit integer.
  data.nextRewardTime = 638'000'000'000'000'000;
  data.rewardIndex = 2;
  return data;
}

// The values are read from a parsed copy, the order of keys from PlayDataToJsonValue: nlohmann's
// plain json sorts its keys when parsing and so can't show the order in which they were written.
TEST(PlayDataJson, WrittenFormFollowsTheRecord) {
  const json written = json::parse(PlayDataToJson(SampleRecord()));
  EXPECT_EQ(written["email"], "");  // null string
  // The record holds 4 here; the key is kept, but its value is written as 0.
  EXPECT_EQ(written["goalPoints"], 0);
  EXPECT_FALSE(written.contains("lastAdDisplayTime"));
  EXPECT_EQ(written["language"], 2);
  EXPECT_EQ(written["myCatInfoList"][0]["shopTitle"], "");
  EXPECT_EQ(written["myCatInfoList"][1]["asset"], 3);
  // Compared as text: the float is written with the few digits that identify it, not as the longer
  // decimal of its value as a double.
  EXPECT_EQ(written["activeRoomItemList"][0]["posY"].dump(), "-0.1");
  EXPECT_EQ(written["nextRewardTime"], 638'000'000'000'000'000);

  // Keys in the record's declared order.
  const auto ordered = PlayDataToJsonValue(SampleRecord());
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "platform",       "userId",         "email",          "diamond",
      "emerald",        "stageClearInfoList", "myCatInfoList", "myGoalInfoList",
      "myRoomInfoList", "activeRoomItemList", "activeRoomItemSiblings", "goalPoints",
      "itemShield",     "itemClaw",       "bgm",            "sfx",
      "language",       "isDisplayAd",    "nextRewardTime", "rewardIndex"};
  EXPECT_EQ(keys, expected);
  std::vector<std::string> goalKeys;
  for (const auto& [key, value] : ordered["myGoalInfoList"][0].items()) goalKeys.push_back(key);
  EXPECT_EQ(goalKeys, (std::vector<std::string>{"goalIdx", "goalName", "asset", "price",
                                                "purchaseYN", "shopTitle", "extraPoint",
                                                "useYN"}));
}

// A default record has null lists. Each is written as [], never as null, and its key is still
// present.
TEST(PlayDataJson, NullListsAreWrittenEmpty) {
  const json written = json::parse(PlayDataToJson(PlayInfo::PlayData()));
  for (const char* key : {"stageClearInfoList", "myCatInfoList", "myGoalInfoList",
                          "myRoomInfoList", "activeRoomItemList", "activeRoomItemSiblings"}) {
    EXPECT_EQ(written[key], json::array()) << key;
  }
  EXPECT_EQ(written["platform"], "");
}

// Fields are compared one by one because the record read isn't equal to the original: email comes
// back empty where it was null, and goalPoints 0 where it was 4.
TEST(PlayDataJson, RoundTripKeepsEveryWrittenField) {
  const PlayInfo::PlayData original = SampleRecord();
  const auto result = PlayDataFromJson(PlayDataToJson(original));
  ASSERT_NE(result.data, nullptr) << result.error;
  EXPECT_TRUE(result.error.empty());
  const PlayInfo::PlayData& read = *result.data;
  EXPECT_EQ(read.platform, "g");
  EXPECT_EQ(read.email, "");  // a null string comes back empty
  EXPECT_EQ(read.emerald, 2500);
  ASSERT_EQ(read.stageClearInfoList->size(), 2u);
  EXPECT_EQ((*read.stageClearInfoList)[0]->stars, 3);
  EXPECT_TRUE((*read.stageClearInfoList)[0]->isClear);
  const auto& cat = *(*read.myCatInfoList)[1];
  EXPECT_EQ(cat.catIdx, 4);
  EXPECT_EQ(cat.asset, Define::Asset::EMERALD);
  EXPECT_EQ(cat.purchaseYN, "Y");
  EXPECT_EQ(cat.useYN, "N");
  EXPECT_EQ((*read.myGoalInfoList)[0]->extraPoint, 1);
  EXPECT_EQ((*read.myRoomInfoList)[0]->useYN, "Y");
  const auto& sofa = *(*read.activeRoomItemList)[0];
  EXPECT_EQ(sofa.posX, 12.5f);
  EXPECT_EQ(sofa.posY, -0.1f);  // exact: the float survives the decimal form
  EXPECT_EQ(sofa.scaleX, -1.5f);
  EXPECT_EQ(*read.activeRoomItemSiblings, *original.activeRoomItemSiblings);
  EXPECT_EQ(read.goalPoints, 0);
  EXPECT_TRUE(read.itemShield);
  EXPECT_FALSE(read.itemClaw);
  EXPECT_EQ(read.language, Define::Language::JP);
  EXPECT_EQ(read.nextRewardTime, original.nextRewardTime);
  EXPECT_EQ(read.rewardIndex, 2);
  // The two records differ, but only in ways the written form doesn't show, so writing the one
  // read gives the same text again.
  EXPECT_EQ(PlayDataToJson(read), PlayDataToJson(original));
}

// A null value counts like a missing key: bgm stays false. Inside a list a null entry is dropped,
// so [null, {"catIdx": 2}] gives one cat at index 0. An absent list stays a null pointer, so check
// the pointer before using a list from a record just read.
TEST(PlayDataJson, MissingAndUnknownKeysLeaveDefaults) {
  const auto result =
      PlayDataFromJson(R"({"emerald": 5, "registDate": 1700000000000, "bgm": null,
                           "myCatInfoList": [null, {"catIdx": 2}]})");
  ASSERT_NE(result.data, nullptr) << result.error;
  EXPECT_EQ(result.data->emerald, 5);
  EXPECT_EQ(result.data->platform, std::nullopt);
  EXPECT_EQ(result.data->myRoomInfoList, nullptr);  // the load fills the defaults
  EXPECT_FALSE(result.data->bgm);
  ASSERT_EQ(result.data->myCatInfoList->size(), 1u);
  EXPECT_EQ((*result.data->myCatInfoList)[0]->catIdx, 2);
  EXPECT_EQ((*result.data->myCatInfoList)[0]->catName, std::nullopt);
}

// Each failure gives null data and an error with the path to the value, list index included: in
// [{}, 3] the first entry is fine, so the error names myCatInfoList[1].
TEST(PlayDataJson, BadInputGivesAnErrorNamingThePlace) {
  struct Case {
    const char* text;
    const char* inError;
  };
  // The range cases lie just past a limit: 4294967296 is 2^32, too large for an int, and
  // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer. 3.4028237e38 is just
  // above the largest float, about 3.4028235e38, though a double holds it easily.
  const Case cases[] = {
      {"", "broken JSON"},
      {"{\"emerald\": 5", "broken JSON"},
      {"[1, 2]", "expected a JSON object"},
      {"null", "expected a JSON object"},
      {R"({"emerald": "5"})", "\"emerald\": expected an integer, got string"},
      {R"({"emerald": 1.5})", "\"emerald\": expected an integer"},
      {R"({"emerald": 4294967296})", "\"emerald\": integer out of range"},
      {R"({"nextRewardTime": 18446744073709551615})", "\"nextRewardTime\": integer out of range"},
      {R"({"bgm": 1})", "\"bgm\": expected true or false"},
      {R"({"platform": 7})", "\"platform\": expected a string"},
      {R"({"language": 9})", "\"language\": not a known value"},
      {R"({"myCatInfoList": {}})", "\"myCatInfoList\": expected an array"},
      {R"({"myCatInfoList": [{}, 3]})", "\"myCatInfoList[1]\": expected an object"},
      {R"({"myCatInfoList": [{"asset": 1}]})", "\"myCatInfoList[0].asset\": not a known value"},
      {R"({"myGoalInfoList": [{"goalName": false}]})", "\"myGoalInfoList[0].goalName\""},
      {R"({"activeRoomItemList": [{"posX": 1e300}]})", "\"activeRoomItemList[0].posX\": number"},
      {R"({"activeRoomItemList": [{"scaleX": 3.4028237e38}]})", "\"activeRoomItemList[0].scaleX\": number out of range"},
      {R"({"activeRoomItemSiblings": ["Girl", 5]})", "\"activeRoomItemSiblings[1]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = PlayDataFromJson(c.text);
    EXPECT_EQ(result.data, nullptr);
    // A part of the message is enough, so the table can give only the path where the wording after
    // it doesn't matter.
    EXPECT_NE(result.error.find(c.inError), std::string::npos) << result.error;
  }
}

// The largest float must not be refused as out of range because of rounding in its decimal text,
// and the smallest subnormal must not come back as zero. Each value is stored with both signs, as
// posY takes the negated one.
TEST(PlayDataJson, FloatsAtTheEdgesSurviveTheWrittenForm) {
  struct Case {
    const char* name;
    float value;
  };
  const Case cases[] = {
      {"largest float", std::numeric_limits<float>::max()},
      {"largest negative float", -std::numeric_limits<float>::max()},
      {"just below the largest", std::nextafter(std::numeric_limits<float>::max(), 0.0f)},
      {"smallest normal", std::numeric_limits<float>::min()},
      {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
      {"negative zero", -0.0f},
      {"a tenth", 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayInfo::PlayData data;
    data.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
    data.activeRoomItemList->push_back(std::make_shared<Define::ActiveRoomItem>("Girl", c.value, -c.value, c.value, ""));
    const std::string text = PlayDataToJson(data);
    const auto result = PlayDataFromJson(text);
    ASSERT_NE(result.data, nullptr) << result.error;
    const Define::ActiveRoomItem& read = *(*result.data->activeRoomItemList)[0];
    // Compared by bits, since == holds between 0.0f and -0.0f and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.scaleX), std::bit_cast<std::uint32_t>(c.value)) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.posY), std::bit_cast<std::uint32_t>(-c.value));
    EXPECT_EQ(PlayDataToJson(*result.data), text) << "show, then write, gives the same text";
  }
}

// The byte FF can't occur in UTF-8. It is replaced by U+FFFD (EF BF BD) and the letters around it
// are kept, so a damaged string doesn't stop the save from being written.
TEST(PlayDataJson, InvalidUtf8InANameIsReplacedNotThrown) {
  PlayInfo::PlayData data;
  // The "b" stands in a literal of its own because it is a hex digit: "\xffb" would be read as one
  // longer escape.
  data.email = std::string("a\xff") + "b";
  const auto result = PlayDataFromJson(PlayDataToJson(data));
  ASSERT_NE(result.data, nullptr) << result.error;
  EXPECT_EQ(result.data->email, "a\xEF\xBF\xBD" "b");
}

}  // namespace
