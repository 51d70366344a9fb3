#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/play_data_nrbf.h"
#include "engine/resources/nrbf/nrbf_reader.h"

namespace {

namespace nrbf = engine::nrbf;

// Every class of a stream by name: its members with their declared types, one line each.
std::map<std::string, std::vector<std::string>> ClassesOf(const nrbf::Graph& graph) {
  std::map<std::string, std::vector<std::string>> classes;
  for (const nrbf::Object& o : graph.objects()) {
    if (o.kind() != nrbf::Object::Kind::Class) continue;
    const nrbf::ClassLayout& layout = *o.layout();
    std::vector<std::string> members;
    for (std::size_t i = 0; i < layout.memberNames.size(); ++i) {
      const nrbf::TypeInfo& type = layout.memberTypes.at(i);
      members.push_back(layout.memberNames[i] + " " + std::to_string(static_cast<int>(type.binaryType)) + " " +
                        std::to_string(static_cast<int>(type.primitive)) + " " + std::string(type.className) +
                        " " + std::string(type.library));
    }
    classes[std::string(layout.name)] = members;
  }
  return classes;
}

// The layouts the field tables give the file are those a .NET build of the game writes:
// the same classes with the same members, declared types and order as in Mono's file,
// except that Mono puts the members a stage record inherits after its own.
TEST(PlayDataFields, LayoutsMatchAFileWrittenByMono) {
  std::ifstream file(CATDASH_SOURCE_DIR "/fuzz/corpus/nrbf_reader_fuzz/mono_every_kind.ec", std::ios::binary);
  ASSERT_TRUE(file) << "fixture missing";
  const std::vector<std::uint8_t> mono((std::istreambuf_iterator<char>(file)), {});
  const PlayDataNrbfResult record = PlayDataFromNrbf(mono);
  ASSERT_EQ(record.error, "");

  std::map<std::string, std::vector<std::string>> expected = ClassesOf(nrbf::Reader::Read(mono));
  const std::map<std::string, std::vector<std::string>> ours = ClassesOf(nrbf::Reader::Read(PlayDataToNrbf(*record.data)));
  std::vector<std::string>& stage = expected.at("Define+StageClearInfo");
  ASSERT_EQ(stage.size(), 4u);
  std::rotate(stage.begin(), stage.begin() + 2, stage.end());
  EXPECT_EQ(ours, expected);
}

}  // namespace
