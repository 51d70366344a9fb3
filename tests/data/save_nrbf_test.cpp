/*
 * Checks the save record's binary form in memory: records are encoded, decoded and compared by
 * their text dumps, and the encoded stream is read as a graph to pin its class names, member order
 * and types. Rewrite turns such a graph into the layouts other writers produce, and all of them
 * must decode to the same record. The later tests feed damaged and altered streams to both
 * PlayDataFromNrbf, which has a direct path for known layouts, and the general graph reader, and
 * demand the same record or the same error text from both. The only file read is a fixture written
 * by Mono.
 */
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
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void. On
  // failure the caller gets a default record to compare, so no null pointer is followed.
  EXPECT_EQ(result.error, "");
  return result.data ? *result.data : PlayInfo::PlayData{};
}

TEST(SaveNrbf, EveryFieldSurvivesARoundTrip) {
  for (const PlayInfo::PlayData& record : {save_test::EveryKindRecord(), save_test::FullPlayer()}) {
    // The lists hold shared pointers, and comparing those would compare addresses; the dumps
    // compare the contents.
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
  // A list that is null comes back as null, not as an empty list.
  EXPECT_EQ(back.myRoomInfoList, nullptr);
  // Text outside ASCII keeps its UTF-8 bytes.
  EXPECT_EQ((*back.activeRoomItemSiblings)[3], "\xE3\x81\xAD\xE3\x81\x93");
}

TEST(SaveNrbf, GoalPointsAreWrittenAsZero) {
  PlayInfo::PlayData data = save_test::FullPlayer();
  // The 5 is dropped on writing, not on reading: the Mono file further down decodes with goal
  // points of 7.
  data.goalPoints = 5;
  EXPECT_EQ(RoundTrip(data).goalPoints, 0);
}

TEST(SaveNrbf, UtcDateIsStoredOnTheLocalClock) {
  PlayInfo::PlayData data = save_test::FullPlayer();
  const engine::DateTime utc(638'700'000'000'000'000, engine::DateTime::Kind::Utc);
  data.lastAdDisplayTime = utc;
  const engine::DateTime back = RoundTrip(data).lastAdDisplayTime;
  EXPECT_EQ(back.GetKind(), engine::DateTime::Kind::Local);
  // Both the kind and the ticks change, by the offset of the machine's time zone. Where that
  // offset is zero the ticks are equal and only the kind shows the conversion.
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
  // The count together with the first and last names catches a member that is added, dropped or
  // moved to either end.
  ASSERT_EQ(root.layout()->memberNames.size(), 21u);
  EXPECT_EQ(root.layout()->memberNames.front(), "platform");
  EXPECT_EQ(root.layout()->memberNames.back(), "rewardIndex");

  const nrbf::Value& time = *root.Member("lastAdDisplayTime");
  ASSERT_TRUE(time.Is(nrbf::PrimitiveType::DateTime));
  // The 64-bit value holds the kind in its top two bits and the ticks in the lower 62.
  EXPECT_EQ(time.bits() >> 62, 2u) << "local kind";
  EXPECT_TRUE(root.Member("nextRewardTime")->Is(nrbf::PrimitiveType::Int64));

  // An enum is stored as an object of its own, whose single member value__ holds the number.
  const nrbf::Object* language = root.Member("language")->object();
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->ClassName(), "Define+Language");
  EXPECT_EQ(language->Member("value__")->AsInt32(), static_cast<int>(Define::Language::KR));

  const nrbf::Object* stages = root.Member("stageClearInfoList")->object();
  ASSERT_NE(stages, nullptr);
  // .NET finds the element type through this text, so the assembly name, version and key token all
  // have to match exactly.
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
  // Compares pointers: the reader gives two objects the same layout when the second one refers
  // back to the class of the first.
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

// Works in two passes. The first creates an empty counterpart for every object, the second fills
// them in; by then a reference can be mapped even if it points forward or in a circle.
nrbf::Graph Rewrite(const nrbf::Graph& in, const Variant& v) {
  nrbf::Graph out;
  std::map<const nrbf::Object*, nrbf::Object*> objects;
  for (const nrbf::Object& o : in.objects()) {
    // Only arrays grow. The _size member of the list is left alone, so the added slots count as
    // unused capacity.
    const std::size_t extra = o.kind() == nrbf::Object::Kind::Array ? static_cast<std::size_t>(v.extraCapacity) : 0;
    // The map keeps the address of the new object, which relies on the graph not moving its
    // objects as more are added.
    objects[&o] = &out.AddObject(o.kind(), o.id(), o.values().size() + extra);
  }
  // For each old layout, the new one and the order its values have to be copied in. Objects that
  // shared a layout share one again, so the writer can still refer back to the class.
  std::map<const nrbf::ClassLayout*, std::pair<const nrbf::ClassLayout*, std::vector<std::size_t>>> layouts;
  // Points a reference at the counterpart in the new graph; plain values and nulls are copied as
  // they are.
  auto remap = [&](const nrbf::Value& value) {
    return value.object() ? nrbf::Value::Reference(objects.at(value.object())) : value;
  };
  for (const nrbf::Object& o : in.objects()) {
    nrbf::Object& copy = *objects.at(&o);
    if (o.kind() == nrbf::Object::Kind::Class) {
      auto it = layouts.find(o.layout());
      if (it == layouts.end()) {
        const nrbf::ClassLayout& old = *o.layout();
        // order[k] is the old index of the member that goes into slot k.
        std::vector<std::size_t> order(old.memberNames.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const bool stage = old.name == "Define+StageClearInfo";
        // Turns stageNumber, stageName, stars, isClear into stars, isClear, stageNumber,
        // stageName.
        if (stage && v.derivedFirst) order = {2, 3, 0, 1};
        if (v.reverseMembers) std::reverse(order.begin(), order.end());
        nrbf::ClassLayout layout{old.name, old.library, {}, {}, true};
        for (std::size_t i : order) {
          std::string member = old.memberNames[i];
          // i is the old index, so the prefix lands on stageNumber and stageName wherever the
          // reordering has put them, as in "StageInfo+stageNumber".
          if (stage && v.basePrefix && i < 2) member = v.basePrefix + member;
          layout.memberNames.push_back(member);
          layout.memberTypes.push_back(old.memberTypes[i]);
        }
        it = layouts.emplace(o.layout(), std::make_pair(&out.AddLayout(layout), order)).first;
      }
      copy.SetLayout(it->second.first);
      std::size_t slot = 0;
      // Values follow the same order as the names. With derivedFirst, slot 0 takes old value 2,
      // which is stars.
      for (std::size_t i : it->second.second) copy.values()[slot++] = remap(o.values()[i]);
    } else {
      // The values past the copied ones stay null (the extra capacity of arrays).
      for (std::size_t i = 0; i < o.values().size(); ++i) copy.values()[i] = remap(o.values()[i]);
      if (o.kind() == nrbf::Object::Kind::Array) {
        std::vector<std::int32_t> lengths = o.lengths();
        // The declared length has to grow by as many slots as the first pass added.
        lengths[0] += v.extraCapacity;
        copy.SetArrayShape(o.arrayType(), o.elementType(), lengths, o.lowerBounds());
      }
    }
  }
  out.SetRoot(objects.at(in.root()));
  return out;
}

TEST(SaveNrbf, ReadsTheLayoutsOfOtherWriters) {
  // A count stored in one byte ends at 255, so a run of 300 unused slots needs the null record
  // with a 32-bit count.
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
    // The record must not depend on the layout it was stored in.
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
  // Decoding does not judge values: a negative balance is accepted here and refused by
  // PlayInfo::LoadData.
  EXPECT_EQ(d.diamond, -5);
  ASSERT_EQ(d.stageClearInfoList->size(), 4u);
  EXPECT_EQ((*d.stageClearInfoList)[3]->stageNumber, 50);
  EXPECT_EQ((*d.stageClearInfoList)[3]->stageName, std::nullopt);
  EXPECT_EQ((*d.stageClearInfoList)[2]->stageName, std::optional<std::string>(""));
  ASSERT_EQ(d.myCatInfoList->size(), 3u);
  // Covers UTF-8 sequences of two and of four bytes.
  EXPECT_EQ((*d.myCatInfoList)[1]->shopMessage, std::optional<std::string>("caf\xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_EQ((*d.myCatInfoList)[1]->asset, Define::Asset::EMERALD);
  EXPECT_EQ((*d.activeRoomItemList)[1]->posX, -123.25f);
  EXPECT_EQ(d.language, Define::Language::SC);
  EXPECT_EQ(d.lastAdDisplayTime.GetKind(), engine::DateTime::Kind::Local);
  // 07:08:09.123 on 6 May 2024, with 7 * 3600 + 8 * 60 + 9 = 25689 seconds into the day. No time
  // zone enters the sum, so the stored local time has to come back unshifted on any machine.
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
    // A plain function pointer, which the lambdas below can convert to because they capture
    // nothing.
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
         // Platform is present and valid, so the error has to name the next member that is looked
         // up, userId.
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
         // userId is missing here too, but the wrong type of platform is reported first, because
         // the members are checked in order.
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
    // The expected text is only a part of the message.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

TEST(SaveNrbf, RejectsAListWhoseSizeExceedsItsItems) {
  const nrbf::Graph ours = nrbf::Reader::Read(PlayDataToNrbf(save_test::FullPlayer()));
  // With every other option at its default, Rewrite makes a plain copy that can be edited.
  nrbf::Graph graph = Rewrite(ours, Variant{"copy"});
  for (nrbf::Object& o : graph.objects()) {
    // Picks the list of cats by its element type. The comma ends the type name, so a longer name
    // that begins the same way does not match.
    if (o.kind() == nrbf::Object::Kind::Class && o.ClassName().find("[[Define+CatInfo,") != std::string::npos) {
      for (std::size_t i = 0; i < o.values().size(); ++i) {
        // The array keeps its 9 items, so 10 is the smallest size that runs past the end. A size
        // below the number of items is valid, as the capacity cases above show.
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

namespace {

// The general reader alone: parse into a graph, then map the graph.
PlayDataNrbfResult ReadThroughGraph(std::span<const std::uint8_t> bytes) {
  // Turns the reader's exception into the kind of result PlayDataFromNrbf gives, so the two can be
  // compared. An exception of another type is not caught and fails the test.
  try {
    const nrbf::Graph graph = nrbf::Reader::Read(bytes);
    return PlayDataFromGraph(graph);
  } catch (const nrbf::FormatError& error) {
    return {nullptr, error.what()};
  }
}

// PlayDataFromNrbf decodes the layout it knows directly; on every input it must answer
// what the general reader answers, the same record or the same error text.
void ExpectSameAsGraph(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  const PlayDataNrbfResult direct = PlayDataFromNrbf(bytes);
  const PlayDataNrbfResult general = ReadThroughGraph(bytes);
  // The texts must be equal in full, so both readers have to stop at the same problem and word it
  // alike. A failed ASSERT leaves only this helper; loops that call it go on with their next
  // input.
  ASSERT_EQ(direct.error, general.error) << what;
  ASSERT_EQ(direct.data == nullptr, general.data == nullptr) << what;
  // Both pointers are null or both are set by now, so one check covers the two.
  if (direct.data) {
    ASSERT_EQ(save_test::Dump(*direct.data), save_test::Dump(*general.data)) << what;
  }
}

// A missing fixture gives an empty vector, so callers first check that it is not empty.
std::vector<std::uint8_t> MonoFixture() {
  std::ifstream file(std::string(CATDASH_SOURCE_DIR) + "/fuzz/corpus/nrbf_reader_fuzz/mono_every_kind.ec",
                     std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), {});
}

// What .NET writes (repeated strings as references back to their first copy, string
// arrays, BinaryArray lists) stays on the direct path, and agrees with the general
// reader on the whole file and on every truncation of it.
TEST(SaveNrbf, MonoWrittenFileTakesTheDirectPath) {
  const std::vector<std::uint8_t> bytes = MonoFixture();
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  // Null from the direct reader means that it hands the input over, not that the input is bad.
  // PlayDataFromNrbf would hide such a handover, so the direct reader is called by itself here.
  const std::shared_ptr<PlayInfo::PlayData> direct = PlayDataFromNrbfDirect(bytes);
  ASSERT_NE(direct, nullptr) << "the direct reader left a .NET-written file to the general reader";
  const PlayDataNrbfResult general = ReadThroughGraph(bytes);
  ASSERT_EQ(general.error, "");
  EXPECT_EQ(save_test::Dump(*direct), save_test::Dump(*general.data));
  // Strings the file holds once and references later: "Y" twice, "Girl" in a record and
  // the sibling list.
  EXPECT_EQ((*direct->myCatInfoList)[0]->useYN, std::optional<std::string>("Y"));
  EXPECT_EQ((*direct->myCatInfoList)[1]->useYN, std::optional<std::string>("Y"));
  // Starts with no bytes at all and stops one short of the whole file, which was compared above.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    ExpectSameAsGraph(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)),
                      "first " + std::to_string(size) + " bytes of the Mono file");
  }
}

// A reference the direct reader cannot answer from what it read (forward, or to an id
// that is no string) goes to the general reader, which has the last word.
TEST(SaveNrbf, AStringReferenceToANonStringIsLeftToTheGeneralReader) {
  std::vector<std::uint8_t> bytes = MonoFixture();
  ASSERT_FALSE(bytes.empty());
  // Point every string reference at the root object (id 1).
  constexpr std::uint8_t kReference = 9;
  // The unedited file has to pass the direct reader, or a null after an edit would prove nothing.
  const std::shared_ptr<PlayInfo::PlayData> before = PlayDataFromNrbfDirect(bytes);
  ASSERT_NE(before, nullptr);
  int changed = 0;
  // Scans bytes, not records, so a 9 inside a number or a text is edited as well. The bound keeps
  // the four id bytes that follow within the stream.
  for (std::size_t i = 0; i + 5 <= bytes.size(); ++i) {
    if (bytes[i] != kReference) continue;
    std::vector<std::uint8_t> edited = bytes;
    // Id 1 as a 32-bit integer, lowest byte first.
    edited[i + 1] = 1;
    edited[i + 2] = edited[i + 3] = edited[i + 4] = 0;
    // Edits that the direct reader still accepts are passed over; only the ones it hands on are
    // compared.
    if (PlayDataFromNrbfDirect(edited) == nullptr) {
      ++changed;
      ExpectSameAsGraph(edited, "reference at " + std::to_string(i) + " to the root");
    }
  }
  // Without this the test would pass even if no edit had ever reached the general reader.
  EXPECT_GT(changed, 0);
}

TEST(SaveNrbf, DirectDecodeAgreesWithTheGraphOnEveryTruncation) {
  const std::vector<std::uint8_t> bytes = PlayDataToNrbf(save_test::FullPlayer());
  // Includes the full length, so the whole stream is compared too.
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    ExpectSameAsGraph(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)),
                      "first " + std::to_string(size) + " bytes");
  }
}

// A record whose stage list holds null entries, stored as null runs (ObjectNullMultiple256
// inside, ObjectNullMultiple at the end) as other writers store them.
std::vector<std::uint8_t> WithNullRuns() {
  PlayInfo::PlayData d = save_test::EveryKindRecord();
  d.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  *d.stageClearInfoList = {std::make_shared<Define::StageClearInfo>(1, "Stage1", 3, true), nullptr, nullptr,
                           nullptr, std::make_shared<Define::StageClearInfo>(2, "Stage2", 1, false), nullptr,
                           nullptr};
  // The writer stores each null entry as a record of one byte, so the runs have to be put in by
  // hand afterwards.
  std::vector<std::uint8_t> bytes = PlayDataToNrbf(d);
  constexpr std::uint8_t kNull = 10;
  constexpr std::uint8_t kReference = 9;
  for (std::size_t i = 0; i + 15 <= bytes.size(); ++i) {
    // Looks for the seven entries of the list: a reference (5 bytes), three nulls, a reference (5
    // bytes) and two nulls, 15 bytes in all.
    if (bytes[i] == kReference && bytes[i + 5] == kNull && bytes[i + 6] == kNull && bytes[i + 7] == kNull &&
        bytes[i + 8] == kReference && bytes[i + 13] == kNull && bytes[i + 14] == kNull) {
      // Copied out first, because the erase below removes these bytes.
      const std::vector<std::uint8_t> second(bytes.begin() + static_cast<std::ptrdiff_t>(i + 8),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(i + 13));
      // Type 13 with a one-byte count replaces the three nulls, and type 14 with a 32-bit count
      // replaces the last two. The 10 bytes after the first reference become 2 + 5 + 5 = 12, and
      // the entries still add up to 1 + 3 + 1 + 2 = 7.
      std::vector<std::uint8_t> runs = {13, 3};
      runs.insert(runs.end(), second.begin(), second.end());
      runs.insert(runs.end(), {14, 2, 0, 0, 0});
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(i + 5), bytes.begin() + static_cast<std::ptrdiff_t>(i + 15));
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(i + 5), runs.begin(), runs.end());
      return bytes;
    }
  }
  // Reports a failure but does not stop, so the caller goes on with the stream unedited.
  ADD_FAILURE() << "no stage array with null entries in the stream";
  return bytes;
}

TEST(SaveNrbf, ReadsNullRunsInAList) {
  const PlayDataNrbfResult result = PlayDataFromNrbf(WithNullRuns());
  ASSERT_EQ(result.error, "");
  // Null entries are dropped on reading: of seven entries two remain, and Stage2 moves from index
  // 4 to index 1.
  ASSERT_EQ(result.data->stageClearInfoList->size(), 2u);
  EXPECT_EQ((*result.data->stageClearInfoList)[1]->stageName, std::optional<std::string>("Stage2"));
}

TEST(SaveNrbf, DirectDecodeAgreesWithTheGraphOnEveryByteChanged) {
  const nrbf::Graph ours = nrbf::Reader::Read(PlayDataToNrbf(save_test::EveryKindRecord()));
  // A long run of unused slots, so the bytes of its count are changed too.
  const std::vector<std::uint8_t> withCapacity =
      nrbf::WriteGraph(Rewrite(ours, Variant{"capacity beyond a null run", false, nullptr, 300, false}));
  for (const std::vector<std::uint8_t>& original :
       {PlayDataToNrbf(save_test::EveryKindRecord()), withCapacity, WithNullRuns(), MonoFixture()}) {
    ASSERT_FALSE(original.empty());
    for (std::size_t at = 0; at < original.size(); ++at) {
      // Flips the lowest bit, which turns a number into its neighbour, and then all eight bits.
      for (const int change : {0x01, 0xFF}) {
        std::vector<std::uint8_t> bytes = original;
        bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ change);
        ExpectSameAsGraph(bytes, "byte " + std::to_string(at) + " xor " + std::to_string(change));
      }
      // 10 is the type of a null record, so this also puts nulls where other records or values
      // stood. A byte that already has the value just compares the unchanged stream.
      for (const int value : {0, 10}) {
        std::vector<std::uint8_t> bytes = original;
        bytes[at] = static_cast<std::uint8_t>(value);
        ExpectSameAsGraph(bytes, "byte " + std::to_string(at) + " = " + std::to_string(value));
      }
    }
  }
}

// Several changes at once, from a fixed seed, on the full record and on the layouts of
// other writers.
TEST(SaveNrbf, DirectDecodeAgreesWithTheGraphOnScrambledStreams) {
  // The default record adds a stream with nothing filled in.
  std::vector<std::vector<std::uint8_t>> originals = {PlayDataToNrbf(save_test::FullPlayer()),
                                                      PlayDataToNrbf(save_test::EveryKindRecord()),
                                                      PlayDataToNrbf(PlayInfo::PlayData{}), WithNullRuns(),
                                                      MonoFixture()};
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  // A linear congruential generator that wraps at 64 bits. The low bits of such a generator repeat
  // quickly, so the result comes from the top 31. The bound must not be zero.
  const auto next = [&state](std::uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  for (int round = 0; round < 6000; ++round) {
    std::vector<std::uint8_t> bytes = originals[next(originals.size())];
    // One to four changes, each applied to the result of the one before.
    const std::uint64_t changes = 1 + next(4);
    for (std::uint64_t c = 0; c < changes; ++c) {
      const std::size_t at = next(bytes.size());
      switch (next(4)) {
        case 0: bytes[at] = static_cast<std::uint8_t>(next(256)); break;
        case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        // Values below 24 take in the NRBF record types, so an inserted byte often reads as the
        // start of a record.
        case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(next(24))); break;
        default: bytes[at] = static_cast<std::uint8_t>(bytes[at] + 1); break;
      }
      // An empty stream has no position to pick, and next(0) would divide by zero.
      if (bytes.empty()) break;
    }
    // The seed is fixed, so the round number in a failure leads to the same bytes on the next run.
    ExpectSameAsGraph(bytes, "round " + std::to_string(round));
  }
}

}  // namespace
