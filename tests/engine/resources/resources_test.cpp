/*
 * Checks how Resources turns a resource path into a file under an ordered list of roots, and what
 * it builds from that file: sprites, sheets, JSON documents and converted maps. Tests that only
 * read use the fixture content; those that need other files write them to a temporary folder named
 * after the process id, so parallel runs stay apart. The sharing tests load through one Resources,
 * change files, load through another and compare the returned pointers.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/test_probe.h"

namespace engine {
namespace {

TEST(ResourcesTest, PathValidation) {
  // A path is relative, with forward slashes and no empty, "." or ".." segment, so it cannot leave
  // its root. "a/../../b" is refused for its segments, without working out where it would lead.
  // Dots within a name, as in EN.txt, are fine.
  struct Case {
    const char* path;
    bool valid;
  };
  const Case cases[] = {
      {"Prefabs/Items/Heart", true}, {"lang/EN.txt", true},  {"Sprites/Cats/Cat1/cat", true},
      {"", false},                   {"/etc/passwd", false}, {"../secret", false},
      {"a/../../b", false},          {"a/./b", false},       {"a//b", false},
      {"a\\b", false},               {"C:/x", false},        {"a/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Resources::IsValidPath(c.path), c.valid) << c.path;
  // The explicit length keeps the NUL and the b; built from the literal alone, the string would
  // end after the a.
  EXPECT_FALSE(Resources::IsValidPath(std::string("a\0b", 3)));
}

TEST(ResourcesTest, SvgSizeComesFromTheRootElement) {
  // Width and height count only as a positive pair, plain or in px; without them the viewBox
  // supplies the size, so "0 0 200 100" gives 200 x 100. Several accepted cases never close the
  // svg element, so its start tag has to be enough.
  struct Case {
    const char* svg;
    bool ok;
    Vec2 size;
  };
  const Case cases[] = {
      {R"(<svg width="64" height="48"/>)", true, {64, 48}},
      {R"(<?xml version="1.0"?><!-- c --><svg x='1' width='10px' height='20px'>)", true, {10, 20}},
      {R"(<svg viewBox="0 0 200 100">)", true, {200, 100}},
      {R"(<svg stroke-width="3" viewBox="0 0 5 6">)", true, {5, 6}},
      {R"(<svg width="10mm" height="10mm">)", false, {}},
      {R"(<svg width="50%" height="10">)", false, {}},
      {R"(<svg width="10">)", false, {}},
      {R"(<html width="1" height="1">)", false, {}},
      {R"(<svg width="-4" height="4">)", false, {}},
      {R"(<svg width="4)", false, {}},
      // What only a real XML reader gets right.
      {R"(<svg data-note="a>b" width="5" height="6">)", true, {5, 6}},
      {R"(<!DOCTYPE svg [<!ENTITY w "7">]><svg width="&w;" height="8">)", true, {7, 8}},
      {R"(<!-- <svg width="1" height="1"> --><svg width = "3" height='4'/>)", true, {3, 4}},
      {R"(<html><svg width="1" height="1"/></html>)", false, {}},
      {R"(<svg width="1" width="2" height="1">)", false, {}},
  };
  for (const auto& c : cases) {
    const auto size = Resources::ParseSvgSize(c.svg);
    EXPECT_EQ(size.has_value(), c.ok) << c.svg;
    // The mismatch is already reported above; this guard only keeps an empty optional from being
    // dereferenced.
    if (size && c.ok) {
      EXPECT_EQ(*size, c.size) << c.svg;
    }
  }
}

class ResourcesFixture : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so roots that one test replaces do not
  // reach the next.
  void SetUp() override { res.SetRoots({test::FixtureContent()}); }
  Resources res;
};

TEST_F(ResourcesFixture, SingleSpriteWithAndWithoutMetadata) {
  SpritePtr coin = res.LoadSprite("Sprites/Test/coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name, "coin");
  EXPECT_EQ(coin->texturePath, "Sprites/Test/coin");
  EXPECT_EQ(coin->pixelRect, Rect(0, 0, 64, 48));
  EXPECT_FLOAT_EQ(coin->pixelsPerUnit, 32.0f);
  EXPECT_EQ(coin->pivot, Vec2(0.5f, 0.0f));
  // Pixels divided by pixelsPerUnit: 64 / 32 = 2 and 48 / 32 = 1.5.
  EXPECT_EQ(coin->worldSize(), Vec2(2.0f, 1.5f));
  EXPECT_FLOAT_EQ(coin->borderTop, 7.0f);
  EXPECT_EQ(res.LoadSprite("Sprites/Test/coin"), coin);  // cached

  SpritePtr plain = res.LoadSprite("Sprites/Test/plain");
  ASSERT_NE(plain, nullptr);
  // Without metadata the defaults apply: 100 pixels per unit, a centred pivot and no border.
  EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 100.0f);
  EXPECT_EQ(plain->pivot, Vec2(0.5f, 0.5f));
  EXPECT_FALSE(plain->hasBorder());
}

TEST_F(ResourcesFixture, SheetFramesAreRowMajorCellsNamedByStem) {
  SpriteSheetPtr sheet = res.LoadSpriteSheet("Sprites/Test/cat");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->frames.size(), 10u);  // count below columns * rows
  EXPECT_EQ(sheet->frames[0]->name, "cat_0");
  EXPECT_EQ(sheet->frames[9]->name, "cat_9");
  // Frames count along a row first. With four columns, index 5 is 1 * 4 + 1, so row 1 and column
  // 1, and cells of 100 pixels put its corner at (100, 100).
  EXPECT_EQ(sheet->frames[5]->pixelRect, Rect(100, 100, 100, 100));  // cell (1, 1)
  EXPECT_EQ(sheet->frames[5]->frameIndex, 5);
  EXPECT_EQ(sheet->frames[5]->pivot, Vec2(0.5f, 0.0f));
  // Asking for a single sprite where the file is a sheet gives the first frame.
  EXPECT_EQ(res.LoadSprite("Sprites/Test/cat")->name, "cat_0");
}

TEST_F(ResourcesFixture, MissingAndEscapingResourcesAreLoggedNotRead) {
  // Has to exist before the loads, since it sees only what is logged during its lifetime.
  LogCapture capture;
  EXPECT_EQ(res.LoadSprite("Sprites/Test/none"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sprites/Test/none.svg"));
  EXPECT_EQ(res.LoadJson("../CMakeLists"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a valid resource path"));
  EXPECT_FALSE(res.LoadText("../../CMakeLists.txt").has_value());
  EXPECT_FALSE(res.LocateAudioClip("Sounds/None").has_value());
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(res.LocateAudioClip("Sounds/Beep").has_value());
  EXPECT_EQ(res.LocateAudioClip("Sounds/Beep")->filename(), "Beep.wav");
}

TEST_F(ResourcesFixture, EarlierRootsWin) {
  const auto dir = std::filesystem::temp_directory_path() / ("catdash_resources_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Prefabs" / "Test");
  {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(dir / "Prefabs" / "Test" / "Heart.json") << R"({"name": "Override"})";
  }
  res.SetRoots({dir, test::FixtureContent()});
  auto doc = res.LoadJson("Prefabs/Test/Heart");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*doc)["name"], "Override");
  // The temporary root holds only Heart.json, so Row has to come from the fixture content.
  EXPECT_NE(res.LoadJson("Prefabs/Test/Row"), nullptr);  // falls through to the next root
  std::filesystem::remove_all(dir);
}

// A second Resources (a second engine) reuses the document the first parsed, and a file
// rewritten in between, even to the same length, is parsed again.
TEST(ResourcesTest, ParsedDocumentsAreSharedUntilTheFileChanges) {
  const auto dir = std::filesystem::temp_directory_path() / ("catdash_resources_shared_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Prefabs");
  const auto write = [&](const char* text) { std::ofstream(dir / "Prefabs" / "Doc.json") << text; };
  write(R"({"name": "first"})");
  Resources one;
  one.SetRoots({dir});
  const auto first = one.LoadJson("Prefabs/Doc");
  ASSERT_NE(first, nullptr);
  Resources two;
  two.SetRoots({dir});
  // Compares pointers, not contents: an equal document parsed a second time would fail here.
  EXPECT_EQ(two.LoadJson("Prefabs/Doc"), first) << "parsed again";

  // "first" and "other" both have five letters, so a check of the file size alone would miss the
  // change.
  write(R"({"name": "other"})");  // the same length
  Resources three;
  three.SetRoots({dir});
  const auto changed = three.LoadJson("Prefabs/Doc");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ((*changed)["name"], "other");
  EXPECT_EQ((*first)["name"], "first");  // what the first engine holds stays as it was
  std::filesystem::remove_all(dir);
}

// The first tile sheet a converted map's tile layers draw from.
std::string TilesetOf(const nlohmann::json& node) {
  if (node.is_object()) {
    // A node's own tileset wins over those of its children. A value that is not a string is passed
    // over, and the search goes on below.
    if (auto it = node.find("tileset"); it != node.end() && it->is_string()) return it->get<std::string>();
  }
  // Covers arrays as well as objects and goes depth first, so the result is the first sheet in
  // document order, with object members visited by key. An empty string means that none was found.
  if (node.is_structured()) {
    for (const auto& child : node) {
      if (std::string found = TilesetOf(child); !found.empty()) return found;
    }
  }
  return "";
}

// The fixture map's tileset, drawing from another sheet.
constexpr const char* kDogTileset =
    R"({"name": "tiles", "type": "tileset", "tilewidth": 100, "tileheight": 100, "tilecount": 8, "columns": 4,
          "properties": [{"name": "sheet", "type": "string", "value": "Sprites/Test/dog"}],
          "tiles": [{"id": 3, "type": "Coin"}]})";

// A converted map is shared between Resources only while every file the conversion read
// is the same file with the same bytes under the asking roots.
TEST(ResourcesTest, ConvertedMapsAreSharedUntilAFileTheyReadChanges) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // Changes the copied content (`root`) or fills an earlier root (`first`).
    void (*change)(const fs::path& root, const fs::path& first);
    bool shared;
    const char* tileset;  // of the second conversion
  };
  const Case cases[] = {
      {"nothing changed", [](const fs::path&, const fs::path&) {}, true, "Sprites/Test/cat"},
      {"the tileset rewritten",
       [](const fs::path& root, const fs::path&) { std::ofstream(root / "Maps/tiles.tsj") << kDogTileset; }, false,
       "Sprites/Test/dog"},
      {"an earlier root with its own tileset",
       [](const fs::path&, const fs::path& first) {
         // The folder starts out empty and ofstream creates no directories. The map and the
         // tileset read before stay untouched; only the lookup now finds another tiles.tsj first,
         // and that alone has to end the sharing.
         fs::create_directories(first / "Maps");
         std::ofstream(first / "Maps/tiles.tsj") << kDogTileset;
       },
       false, "Sprites/Test/dog"},
      {"a template it places rewritten",
       [](const fs::path& root, const fs::path&) {
         // A trailing newline changes the bytes but not the JSON, so the tileset stays the same
         // and yet the map must be converted again.
         std::ofstream(root / "Prefabs/Test/MapCoin.json", std::ios::app) << "\n";
       },
       false, "Sprites/Test/cat"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::temp_directory_path() /
                         ("catdash_maps_shared_" + std::to_string(::getpid()) + "_" + std::to_string(index++));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The cases rewrite files, so they work on a copy and leave the fixture content as it is.
    fs::copy(test::FixtureContent(), dir / "content", fs::copy_options::recursive);
    fs::create_directories(dir / "first");
    Resources one;
    // The still empty folder is a root from the start, so both loads use the same list and only
    // the files differ.
    one.SetRoots({dir / "first", dir / "content"});
    const auto before = one.LoadTemplateJson("Maps/Good");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(TilesetOf(*before), "Sprites/Test/cat");

    c.change(dir / "content", dir / "first");
    Resources two;
    two.SetRoots({dir / "first", dir / "content"});
    const auto after = two.LoadTemplateJson("Maps/Good");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after == before, c.shared);
    EXPECT_EQ(TilesetOf(*after), c.tileset);
    fs::remove_all(dir);
  }
}

// An installed binary finds share/catdash beside its bin folder; a build-tree binary, or
// a prefix without the game's scenes, finds nothing and falls back to the build tree.
TEST(ResourcesTest, InstalledContentIsFoundRelativeToTheBinary) {
  namespace fs = std::filesystem;
  const fs::path prefix = fs::temp_directory_path() / ("catdash_installed_" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  // No bin or games folder is created, so the ".." steps have to be resolved on the path text, as
  // the file system could not walk through a missing folder.
  fs::create_directories(prefix / "share/catdash/Scenes");
  fs::create_directories(prefix / "share/other");
  fs::create_directories(prefix / "lib/catdash/Scenes");
  struct Case {
    const char* binary;
    const char* relative;
    const char* found;  // "" = none
  };
  const Case cases[] = {
      {"bin/catdash", "../share/catdash", "share/catdash"},
      {"bin/catdash", "../share/other", ""},            // no Scenes: not the game's content
      {"bin/catdash", "../share/missing", ""},
      {"games/bin/catdash", "../../lib/catdash", "lib/catdash"},
      {"catdash", "../share/catdash", ""},              // a build folder's binary
  };
  for (const Case& c : cases) {
    // The relative path starts at the binary's folder: games/bin plus ../../lib/catdash ends at
    // lib/catdash. For a binary directly in the prefix, ../share/catdash points outside the
    // prefix, where nothing was created.
    const auto found = Resources::InstalledContentDir(prefix / c.binary, c.relative);
    if (*c.found == '\0') {
      // The streamed message is evaluated only on failure, that is, when found has a value to
      // print.
      EXPECT_FALSE(found.has_value()) << c.binary << " + " << c.relative << " -> " << found->string();
    } else {
      ASSERT_TRUE(found.has_value()) << c.binary << " + " << c.relative;
      // The result carries no ".." steps, so it is compared with a normalized path.
      EXPECT_EQ(*found, (prefix / c.found).lexically_normal()) << c.binary;
    }
  }
  // The test binary itself sits in the build tree, so the defaults are the build's folders.
  EXPECT_FALSE(Resources::InstalledContentDir().has_value());
  EXPECT_EQ(Resources::DefaultRoots().size(), 2u);
  fs::remove_all(prefix);
}

}  // namespace
}  // namespace engine
