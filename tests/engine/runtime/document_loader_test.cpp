/*
 * Feeds JSON documents and fixture templates to the loader and checks both the objects built and
 * the errors given. TestProbe is registered here with one field of each supported kind, so
 * documents can set its members by name and the tests can read them back. Good content must arrive
 * with fields and references in place before the create hook runs. Bad content must give null or
 * false, a message naming the culprit, no leftover objects and no hook calls. Inline documents
 * return their error in a string, while templates loaded through the scene report it in the log.
 */
#include "engine/runtime/document_loader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/test_probe.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine::test {

using Kind = TestProbe::Kind;
// The strings are the keys a document uses, and a key outside this list is an error. The enum
// table supplies the names accepted for `kind`, which may also be given as a number.
ENGINE_REGISTER_COMPONENT(TestProbe, Field("speed", &TestProbe::speed), Field("count", &TestProbe::count),
                          Field("flag", &TestProbe::flag), Field("label", &TestProbe::label),
                          Field("kind", &TestProbe::kind, EnumNames<Kind>{{"COIN", Kind::COIN}, {"BEAR", Kind::BEAR}}),
                          Field("offset", &TestProbe::offset), Field("tint", &TestProbe::tint),
                          Field("target", &TestProbe::target), Field("self", &TestProbe::self),
                          Field("peer", &TestProbe::peer), Field("targets", &TestProbe::targets),
                          Field("sprite", &TestProbe::sprite), Field("frames", &TestProbe::frames));

namespace {

class DocumentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({FixtureContent()});
    // The tallies are static and outlive each engine, so without this reset the exact counts below
    // would depend on which tests ran earlier.
    TestProbe::ResetTallies();
  }
  // Builds at the scene root, with "Test.json" as the file name expected in errors. Malformed JSON
  // throws in parse before the loader sees it, so `error` covers only faults in well-formed
  // documents.
  GameObject* Load(const char* text, std::string& error) {
    DocumentLoader loader(engine.scene());
    return loader.InstantiateDocument(nlohmann::json::parse(text), "Test.json", nullptr, error);
  }
  Engine engine;
};

TEST_F(DocumentLoaderTest, TemplateBuildsTreeWithFieldsAndReferencesBeforeOnCreate) {
  GameObject* box = &engine.scene().CreateObject("Panel_Heart");
  GameObject* heart = engine.scene().Instantiate("Prefabs/Test/Heart", box);
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(heart->parent(), box);
  EXPECT_EQ(heart->name(), "Heart");
  EXPECT_EQ(heart->tag(), "Item");
  ASSERT_NE(heart->rect(), nullptr);
  EXPECT_EQ(heart->rect()->anchoredPosition(), Vec2(40, -30));
  EXPECT_EQ(heart->rect()->sizeDelta(), Vec2(28, 26));

  auto* probe = heart->GetComponent<TestProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->kind, Kind::BEAR);
  GameObject* icon = heart->FindChild("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(probe->target, icon);
  EXPECT_EQ(probe->self, heart);
  // These two values date from the create hook, unlike the checks above, which see the final
  // state. They would fail if references were filled in only after the hooks had run.
  EXPECT_TRUE(probe->createdWithFields);
  EXPECT_EQ(probe->targetAtCreate, icon);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_EQ(icon->transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(icon->transform().localRotation(), 90.0f);
  EXPECT_EQ(TestProbe::creates, 1);
}

TEST_F(DocumentLoaderTest, NestedTemplatesTakeOverridesAndOuterReferences) {
  GameObject* row = engine.scene().Instantiate("Prefabs/Test/Row");
  ASSERT_NE(row, nullptr);
  GameObject* first = row->FindChild("First");
  GameObject* second = row->FindChild("Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->transform().localPosition(), Vec3(5, 0, 0));
  auto* secondProbe = second->GetComponent<TestProbe>();
  EXPECT_FLOAT_EQ(secondProbe->speed, 9.0f);
  // An outer reference: it is written in Row and reaches across to the sibling copy, whereas
  // `target` below stays within the copy that owns it.
  EXPECT_EQ(secondProbe->peer, first->GetComponent<TestProbe>());
  // The template's own reference still resolves inside its own copy.
  EXPECT_EQ(secondProbe->target, second->FindChild("Icon"));
  // The inactive copy has not been created yet.
  EXPECT_EQ(TestProbe::creates, 1);
  // Activation runs the create hook that was held back, which shows that an inactive object
  // already has its fields but not its OnCreate call.
  second->SetActive(true);
  EXPECT_EQ(TestProbe::creates, 2);
}

TEST_F(DocumentLoaderTest, FieldFormsAreRead) {
  std::string error;
  // A two-number offset leaves z at 0. The colour is RRGGBBAA, so ff gives red 1.0 and 80 gives
  // alpha 128/255, about 0.502. The reference "." means the object itself, and a null in a list
  // keeps its slot instead of being dropped.
  GameObject* g = Load(R"({"name": "X", "layer": 3, "components": [{"type": "TestProbe",
      "count": 7, "flag": true, "label": "hi", "kind": 1, "offset": [1, 2],
      "tint": "#ff000080", "targets": [{"ref": "."}, null],
      "sprite": {"sheet": "Sprites/Test/cat", "frame": 2}, "frames": "Sprites/Test/cat"}]})",
                       error);
  ASSERT_NE(g, nullptr) << error;
  auto* p = g->GetComponent<TestProbe>();
  EXPECT_EQ(g->layer(), 3);
  EXPECT_EQ(p->count, 7);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->kind, Kind::BEAR);
  EXPECT_EQ(p->offset, Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
  EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(p->targets, (std::vector<GameObject*>{g, nullptr}));
  ASSERT_NE(p->sprite, nullptr);
  EXPECT_EQ(p->sprite->name, "cat_2");
  // A bare sheet path fills the list with the whole sheet, ten frames here, while the sheet and
  // frame form above picks a single sprite.
  EXPECT_EQ(p->frames.size(), 10u);
}

struct ErrorCase {
  const char* name;
  const char* document;  // nullptr: instantiate `templatePath` instead
  const char* templatePath;
  // Every entry must occur somewhere in the message, in no particular order, so the wording can
  // change as long as the facts stay.
  std::vector<const char*> mustMention;
};

TEST_F(DocumentLoaderTest, BadContentFailsCleanlyNamingFileObjectAndField) {
  // The count 1e12 is a valid JSON number but far beyond the 2147483647 a 32-bit int can hold. In
  // the last case, components listed beside a template override what its root already has and
  // never add to it, so a TestProbe entry fails on Row, whose root has none.
  const ErrorCase cases[] = {
      {"unknown component", R"({"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})",
       nullptr, {"Test.json", "Root/Kid", "Nope"}},
      {"unknown field", R"({"name": "Root", "components": [{"type": "TestProbe", "sped": 1}]})", nullptr,
       {"Test.json", "Root", "TestProbe", "sped"}},
      {"wrong type", R"({"name": "Root", "components": [{"type": "TestProbe", "speed": "fast"}]})", nullptr,
       {"Test.json", "'Root'", "speed", "number"}},
      {"int out of range", R"({"name": "R", "components": [{"type": "TestProbe", "count": 1e12}]})", nullptr,
       {"count"}},
      {"unknown enum name", R"({"name": "R", "components": [{"type": "TestProbe", "kind": "DOG"}]})", nullptr,
       {"kind", "DOG"}},
      {"missing template", R"({"name": "R", "children": [{"template": "Prefabs/Test/Nothing"}]})", nullptr,
       {"Test.json", "Prefabs/Test/Nothing.json", "not found"}},
      {"cyclic template", nullptr, "Prefabs/Test/CycleA", {"cyclic", "Prefabs/Test/CycleA", "Prefabs/Test/CycleB"}},
      {"reference to nothing", R"({"name": "R", "components": [{"type": "TestProbe", "target": {"ref": "Gone"}}]})",
       nullptr, {"Test.json", "target", "Gone"}},
      {"reference to a missing component",
       R"({"name": "R", "components": [{"type": "TestProbe", "peer": {"ref": ".", "component": "SpriteRenderer"}}]})",
       nullptr, {"peer", "SpriteRenderer"}},
      {"unknown object key", R"({"name": "R", "colour": 1})", nullptr, {"'R'", "colour"}},
      {"escaping template path", R"({"name": "R", "children": [{"template": "../secret"}]})", nullptr,
       {"../secret", "not a valid resource path"}},
      {"template without the overridden component",
       R"({"name": "R", "children": [{"template": "Prefabs/Test/Row", "components": [{"type": "TestProbe"}]}]})",
       nullptr, {"Row", "TestProbe", "override"}},
  };
  for (const auto& c : cases) {
    LogCapture capture;
    // Counted anew for each case because all of them share one engine; `true` includes inactive
    // objects, so a hidden leftover is noticed as well.
    const std::size_t before = engine.scene().AllObjects(true).size();
    std::string error;
    GameObject* made = nullptr;
    if (c.document != nullptr) {
      made = Load(c.document, error);
    } else {
      made = engine.scene().Instantiate(c.templatePath);
      // Instantiate has no error parameter, so the last log line stands in for it. The capture is
      // new in each pass, which keeps an earlier case's message from matching, and the empty check
      // avoids calling back() on no lines.
      error = capture.Lines().empty() ? "" : capture.Lines().back().text;
    }
    EXPECT_EQ(made, nullptr) << c.name;
    for (const char* word : c.mustMention) EXPECT_NE(error.find(word), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(engine.scene().AllObjects(true).size(), before) << c.name << ": partial objects left behind";
    // The tally is not reset between cases, so once a hook runs, the later cases fail too; the
    // first one reported is the one to look at.
    EXPECT_EQ(TestProbe::creates, 0) << c.name << ": a hook ran for a failed load";
  }
}

// Two broken references in one document: both are named in the one error, the good ones
// in it are not, and nothing is left behind.
TEST_F(DocumentLoaderTest, EveryMissingReferenceIsNamedInOneError) {
  // rfind with position 0 tests that the message starts with the file name. "Panel/Gone" has no
  // opening quote in its pattern because the scene spells it "A/Panel/Gone". The last check looks
  // for Panel directly followed by a quote, which would appear only if the valid reference to the
  // panel were reported.
  const auto expectBoth = [](const std::string& error, const char* file, const char* what) {
    EXPECT_EQ(error.rfind(file, 0), 0u) << what << ": " << error;
    EXPECT_NE(error.find("Panel/Gone\" names no object"), std::string::npos) << what << ": " << error;
    EXPECT_NE(error.find("\"Also_Gone\" names no object"), std::string::npos) << what << ": " << error;
    EXPECT_NE(error.find("field \"peer\""), std::string::npos) << what << ": " << error;
    EXPECT_EQ(error.find("Panel\" names"), std::string::npos) << what << ": " << error;
  };
  {
    LogCapture capture;
    EXPECT_EQ(engine.scene().Instantiate("Prefabs/Test/Miswired"), nullptr);
    int errors = 0;
    std::string line;
    for (const auto& l : capture.Lines()) {
      if (l.level != LogLevel::Error) continue;
      ++errors;
      line = l.text;
    }
    // Exactly one: both faults have to share a single log entry rather than produce one each.
    EXPECT_EQ(errors, 1);
    expectBoth(line, "Prefabs/Test/Miswired.json", "template");
  }
  // Paths start at the children of S, not at S itself. A refers to B, which comes later in the
  // document, so references can be resolved only once the whole tree has been built.
  const auto scene = nlohmann::json::parse(R"({"name": "S", "children": [
      {"name": "A", "components": [{"type": "TestProbe", "target": {"ref": "A/Panel/Gone"}, "self": {"ref": "B"}}],
       "children": [{"name": "Panel"}]},
      {"name": "B", "components": [{"type": "TestProbe", "target": {"ref": "A/Panel"}, "peer": {"ref": "Also_Gone"}}]}]})");
  DocumentLoader loader(engine.scene());
  std::string error;
  EXPECT_FALSE(loader.LoadSceneDocument(scene, "Scenes/S.json", error));
  expectBoth(error, "Scenes/S.json", "scene");
  // The engine began empty and the failed template load above used it too, so this covers
  // leftovers from both halves.
  EXPECT_TRUE(engine.scene().AllObjects(true).empty());
  EXPECT_EQ(TestProbe::creates, 0);
}

TEST_F(DocumentLoaderTest, AbsurdNestingIsRefused) {
  nlohmann::json doc = {{"name", "leaf"}};
  // Each pass wraps the document so far in a new parent. Starting from one leaf, this gives
  // kMaxObjectDepth + 6 levels, clearly past the limit however the root is counted.
  for (int i = 0; i < DocumentLoader::kMaxObjectDepth + 5; ++i) doc = {{"name", "n"}, {"children", {doc}}};
  DocumentLoader loader(engine.scene());
  std::string error;
  EXPECT_EQ(loader.InstantiateDocument(doc, "Deep.json", nullptr, error), nullptr);
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
  EXPECT_TRUE(engine.scene().roots().empty());
}

}  // namespace
}  // namespace engine::test
