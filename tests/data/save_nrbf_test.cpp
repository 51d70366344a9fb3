#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "data/play_data_nrbf.h"
#include "data/save_test_records.h"
#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_writer.h"

namespace {

namespace nrbf = engine::nrbf;

PlayInfo::PlayData RoundTrip(const PlayInfo::PlayData& data) {
  const PlayDataNrbfResult result = PlayDataFromNrbf(PlayDataToNrbf(data));
  EXPECT_EQ(result.error, "");
  return result.data ? *result.data : PlayInfo::PlayData{};
}

TEST(SaveNrbf, EveryFieldSurvivesARoundTrip) {
  for (const PlayInfo::PlayData& record : {save_test::EveryKindRecord(), save_test::FullPlayer()}) {
    EXPECT_EQ(save_test::Dump(RoundTrip(record)), save_test::Dump(record));
  }
}

TEST(SaveNrbf, NullAndEmptyStringsStayApart) {
  const PlayInfo::PlayData back = RoundTrip(save_test::EveryKindRecord());
  EXPECT_EQ(back.userId, std::optional<std::string>(""));
  EXPECT_EQ(back.email, std::nullopt);
  EXPECT_EQ((*back.stageClearInfoList)[1]->stageName, std::optional<std::string>(""));
  EXPECT_EQ((*back.stageClearInfoList)[2]->stageName, std::nullopt);
  EXPECT_EQ((*back.myCatInfoList)[2]->purchaseYN, std::nullopt);
  EXPECT_EQ(back.myRoomInfoList, nullptr);
  EXPECT_EQ((*back.activeRoomItemSiblings)[3], "\xE3\x81\xAD\xE3\x81\x93");
}

TEST(SaveNrbf, GoalPointsAreWrittenAsZero) {
  PlayInfo::PlayData data = save_test::FullPlayer();
  data.goalPoints = 5;
  EXPECT_EQ(RoundTrip(data).goalPoints, 0);
}

TEST(SaveNrbf, UtcDateIsStoredOnTheLocalClock) {
  PlayInfo::PlayData data = save_test::FullPlayer();
  const engine::DateTime utc(638'700'000'000'000'000, engine::DateTime::Kind::Utc);
  data.lastAdDisplayTime = utc;
  const engine::DateTime back = RoundTrip(data).lastAdDisplayTime;
  EXPECT_EQ(back.GetKind(), engine::DateTime::Kind::Local);
  EXPECT_EQ(back.Ticks(), utc.ToLocalTime().Ticks());
}

// The layout a .NET program with nested types Define.* and PlayInfo.PlayData in an
// assembly "Catdash" would write.
TEST(SaveNrbf, StreamHasTheDotNetLayout) {
  const std::vector<std::uint8_t> bytes = PlayDataToNrbf(save_test::FullPlayer());
  const nrbf::Graph graph = nrbf::Reader::Read(bytes);
  const nrbf::Object& root = *graph.root();
  EXPECT_EQ(root.ClassName(), "PlayInfo+PlayData");
  EXPECT_EQ(root.layout()->library, kSaveLibraryName);
  ASSERT_EQ(root.layout()->memberNames.size(), 21u);
  EXPECT_EQ(root.layout()->memberNames.front(), "platform");
  EXPECT_EQ(root.layout()->memberNames.back(), "rewardIndex");

  const nrbf::Value& time = *root.Member("lastAdDisplayTime");
  ASSERT_TRUE(time.Is(nrbf::PrimitiveType::DateTime));
  EXPECT_EQ(time.bits() >> 62, 2u) << "local kind";
  EXPECT_TRUE(root.Member("nextRewardTime")->Is(nrbf::PrimitiveType::Int64));

  const nrbf::Object* language = root.Member("language")->object();
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->ClassName(), "Define+Language");
  EXPECT_EQ(language->Member("value__")->AsInt32(), static_cast<int>(Define::Language::KR));

  const nrbf::Object* stages = root.Member("stageClearInfoList")->object();
  ASSERT_NE(stages, nullptr);
  EXPECT_EQ(stages->ClassName(),
            "System.Collections.Generic.List`1[[Define+StageClearInfo, Catdash, Version=1.0.0.0, "
            "Culture=neutral, PublicKeyToken=null]]");
  EXPECT_EQ(stages->layout()->library, "") << "List`1 is a system class";
  EXPECT_EQ(stages->Member("_size")->AsInt32(), 50);
  const nrbf::Object* items = stages->Member("_items")->object();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->elementType().className, "Define+StageClearInfo");
  const nrbf::Object* first = items->values()[0].object();
  const nrbf::Object* second = items->values()[1].object();
  EXPECT_EQ(first->layout()->memberNames,
            (std::vector<std::string>{"stageNumber", "stageName", "stars", "isClear"}));
  EXPECT_EQ(first->layout(), second->layout()) << "later records reuse the class (ClassWithId)";

  const nrbf::Object* siblings = root.Member("activeRoomItemSiblings")->object();
  EXPECT_EQ(siblings->ClassName(),
            "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
  EXPECT_EQ(siblings->Member("_items")->object()->elementType().binaryType, nrbf::BinaryType::String);
}

// Rewrites a graph the way other .NET writers lay the same record out.
struct Variant {
  const char* name;
  bool reverseMembers = false;       // members in another order
  const char* basePrefix = nullptr;  // "StageInfo+" before the base-class members
  int extraCapacity = 0;             // _items longer than _size
  bool derivedFirst = false;         // stars, isClear before the base members (.NET)
};

nrbf::Graph Rewrite(const nrbf::Graph& in, const Variant& v) {
  nrbf::Graph out;
  std::map<const nrbf::Object*, nrbf::Object*> objects;
  for (const nrbf::Object& o : in.objects()) {
    const std::size_t extra = o.kind() == nrbf::Object::Kind::Array ? static_cast<std::size_t>(v.extraCapacity) : 0;
    objects[&o] = &out.AddObject(o.kind(), o.id(), o.values().size() + extra);
  }
  std::map<const nrbf::ClassLayout*, std::pair<const nrbf::ClassLayout*, std::vector<std::size_t>>> layouts;
  auto remap = [&](const nrbf::Value& value) {
    return value.object() ? nrbf::Value::Reference(objects.at(value.object())) : value;
  };
  for (const nrbf::Object& o : in.objects()) {
    nrbf::Object& copy = *objects.at(&o);
    if (o.kind() == nrbf::Object::Kind::Class) {
      auto it = layouts.find(o.layout());
      if (it == layouts.end()) {
        const nrbf::ClassLayout& old = *o.layout();
        std::vector<std::size_t> order(old.memberNames.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const bool stage = old.name == "Define+StageClearInfo";
        if (stage && v.derivedFirst) order = {2, 3, 0, 1};
        if (v.reverseMembers) std::reverse(order.begin(), order.end());
        nrbf::ClassLayout layout{old.name, old.library, {}, {}, true};
        for (std::size_t i : order) {
          std::string member = old.memberNames[i];
          if (stage && v.basePrefix && i < 2) member = v.basePrefix + member;
          layout.memberNames.push_back(member);
          layout.memberTypes.push_back(old.memberTypes[i]);
        }
        it = layouts.emplace(o.layout(), std::make_pair(&out.AddLayout(layout), order)).first;
      }
      copy.SetLayout(it->second.first);
      std::size_t slot = 0;
      for (std::size_t i : it->second.second) copy.values()[slot++] = remap(o.values()[i]);
    } else {
      // The values past the copied ones stay null (the extra capacity of arrays).
      for (std::size_t i = 0; i < o.values().size(); ++i) copy.values()[i] = remap(o.values()[i]);
      if (o.kind() == nrbf::Object::Kind::Array) {
        std::vector<std::int32_t> lengths = o.lengths();
        lengths[0] += v.extraCapacity;
        copy.SetArrayShape(o.arrayType(), o.elementType(), lengths, o.lowerBounds());
      }
    }
  }
  out.SetRoot(objects.at(in.root()));
  return out;
}

TEST(SaveNrbf, ReadsTheLayoutsOfOtherWriters) {
  const Variant variants[] = {
      {"dotnet derived members first", false, nullptr, 0, true},
      {"base members prefixed", false, "StageInfo+", 0, true},
      {"nested prefix", false, "Define+StageInfo+", 0, false},
      {"every class in reverse order", true, nullptr, 0, false},
      {"list capacity above size", false, nullptr, 3, false},
      {"capacity beyond a null run", false, nullptr, 300, true},
  };
  const PlayInfo::PlayData record = save_test::EveryKindRecord();
  const nrbf::Graph ours = nrbf::Reader::Read(PlayDataToNrbf(record));
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    const std::vector<std::uint8_t> bytes = nrbf::WriteGraph(Rewrite(ours, variant));
    const PlayDataNrbfResult result = PlayDataFromNrbf(bytes);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(save_test::Dump(*result.data), save_test::Dump(record));
  }
}

// Mono's BinaryFormatter output, kept in the fuzz corpus: what a .NET build of the game
// writes, with values the peer program sets.
TEST(SaveNrbf, ReadsAFileWrittenByMono) {
  std::ifstream file(std::string(CATDASH_SOURCE_DIR) + "/fuzz/corpus/nrbf_reader_fuzz/mono_every_kind.ec",
                     std::ios::binary);
  ASSERT_TRUE(file) << "fixture missing";
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  const PlayDataNrbfResult result = PlayDataFromNrbf(bytes);
  ASSERT_EQ(result.error, "");
  const PlayInfo::PlayData& d = *result.data;
  EXPECT_EQ(d.userId, std::optional<std::string>("a1B2_c-3.x"));
  EXPECT_EQ(d.email, std::nullopt);
  EXPECT_EQ(d.diamond, -5);
  ASSERT_EQ(d.stageClearInfoList->size(), 4u);
  EXPECT_EQ((*d.stageClearInfoList)[3]->stageNumber, 50);
  EXPECT_EQ((*d.stageClearInfoList)[3]->stageName, std::nullopt);
  EXPECT_EQ((*d.stageClearInfoList)[2]->stageName, std::optional<std::string>(""));
  ASSERT_EQ(d.myCatInfoList->size(), 3u);
  EXPECT_EQ((*d.myCatInfoList)[1]->shopMessage, std::optional<std::string>("caf\xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_EQ((*d.myCatInfoList)[1]->asset, Define::Asset::EMERALD);
  EXPECT_EQ((*d.activeRoomItemList)[1]->posX, -123.25f);
  EXPECT_EQ(d.language, Define::Language::SC);
  EXPECT_EQ(d.lastAdDisplayTime.GetKind(), engine::DateTime::Kind::Local);
  EXPECT_EQ(d.lastAdDisplayTime.Ticks(), engine::DateTime::DaysFromCivil(2024, 5, 6) * engine::DateTime::kTicksPerDay +
                                             (7 * 3600 + 8 * 60 + 9) * engine::DateTime::kTicksPerSecond +
                                             123 * engine::DateTime::kTicksPerMillisecond);
  EXPECT_EQ(d.nextRewardTime, -638500000000000000LL);
  EXPECT_EQ(d.goalPoints, 7);
}

// Streams that are valid NRBF but not a save record.
TEST(SaveNrbf, RejectsOtherRecordsWithTheReason) {
  struct Case {
    const char* name;
    void (*edit)(nrbf::Writer&);
    const char* error;
  };
  const Case cases[] = {
      {"a string root",
       [](nrbf::Writer& w) {
         w.Header(1);
         w.String("hello");
         w.End();
       },
       "not a PlayInfo+PlayData"},
      {"another class",
       [](nrbf::Writer& w) {
         static const nrbf::ClassLayout layout{"PlayInfo+Other", kSaveLibraryName, {}, {}, true};
         w.Header(1);
         w.BeginClass(layout, w.NewId());
         w.End();
       },
       "holds a PlayInfo+Other"},
      {"a member missing",
       [](nrbf::Writer& w) {
         static const nrbf::ClassLayout layout{
             "PlayInfo+PlayData", kSaveLibraryName, {"platform"}, {nrbf::TypeInfo::String()}, true};
         w.Header(1);
         w.BeginClass(layout, w.NewId());
         w.String("g");
         w.End();
       },
       "has no member userId"},
      {"a member of the wrong type",
       [](nrbf::Writer& w) {
         static const nrbf::ClassLayout layout{"PlayInfo+PlayData", kSaveLibraryName, {"platform"},
                                               {nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32)},
                                               true};
         w.Header(1);
         w.BeginClass(layout, w.NewId());
         w.Int32(3);
         w.End();
       },
       "platform: expected a string, found Int32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nrbf::Writer writer;
    c.edit(writer);
    const PlayDataNrbfResult result = PlayDataFromNrbf(writer.bytes());
    EXPECT_EQ(result.data, nullptr);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

TEST(SaveNrbf, RejectsAListWhoseSizeExceedsItsItems) {
  const nrbf::Graph ours = nrbf::Reader::Read(PlayDataToNrbf(save_test::FullPlayer()));
  nrbf::Graph graph = Rewrite(ours, Variant{"copy"});
  for (nrbf::Object& o : graph.objects()) {
    if (o.kind() == nrbf::Object::Kind::Class && o.ClassName().find("[[Define+CatInfo,") != std::string::npos) {
      for (std::size_t i = 0; i < o.values().size(); ++i) {
        if (o.layout()->memberNames[i] == "_size") o.values()[i] = nrbf::Value::Int32(10);
      }
    }
  }
  const PlayDataNrbfResult result = PlayDataFromNrbf(nrbf::WriteGraph(graph));
  EXPECT_EQ(result.data, nullptr);
  EXPECT_NE(result.error.find("myCatInfoList: _size 10 outside its 9 items"), std::string::npos)
      << result.error;
}

}  // namespace
