/*
 * Checks which font face the library picks for a language and role, and how language codes map to
 * languages. A table of language and role pairs drives one parameterised test, which compares the
 * face found, its file on disk and the family wanted. The plain tests then compare the faces of
 * the four CJK languages and convert codes in both directions.
 */
#include "engine/ui/font_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace engine {
namespace {

struct FaceCase {
  TextLanguage language;
  FontRole role;
  const char* family;
};

class FontChoice : public testing::TestWithParam<FaceCase> {};

TEST_P(FontChoice, PicksTheRegionalFace) {
  const FontFace& face = FontLibrary::Find(GetParam().language, GetParam().role);
  EXPECT_EQ(face.family, GetParam().family);
  // The font file must exist where the test runs, so a missing asset fails here even when the
  // family name is right.
  EXPECT_TRUE(std::filesystem::exists(face.file)) << face.file;
  // The wanted family equals the family found, which shows the face is the one asked for and not a
  // substitute.
  EXPECT_EQ(FontLibrary::WantedFamily(GetParam().language, GetParam().role), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FontChoice,
    testing::Values(FaceCase{TextLanguage::EN, FontRole::Body, "Comfortaa"},
                    FaceCase{TextLanguage::EN, FontRole::Button, "Comfortaa"},
                    FaceCase{TextLanguage::EN, FontRole::Number, "Comfortaa"},
                    FaceCase{TextLanguage::EN, FontRole::Caption, "Comfortaa"},
                    FaceCase{TextLanguage::KR, FontRole::Button, "Noto Sans CJK KR"},
                    FaceCase{TextLanguage::SC, FontRole::Number, "Noto Sans CJK SC"},
                    FaceCase{TextLanguage::KR, FontRole::Body, "Noto Sans CJK KR"},
                    FaceCase{TextLanguage::JP, FontRole::Body, "Noto Sans CJK JP"},
                    FaceCase{TextLanguage::TC, FontRole::Body, "Noto Sans CJK TC"},
                    FaceCase{TextLanguage::SC, FontRole::Body, "Noto Sans CJK SC"},
                    FaceCase{TextLanguage::EN, FontRole::Title, "Comfortaa"},
                    FaceCase{TextLanguage::JP, FontRole::Title, "Noto Sans CJK JP"}));

TEST(FontChoice, CjkFacesShareOneCollectionAtDifferentIndexes) {
  const FontFace& kr = FontLibrary::Find(TextLanguage::KR, FontRole::Body);
  const FontFace& jp = FontLibrary::Find(TextLanguage::JP, FontRole::Body);
  const FontFace& tc = FontLibrary::Find(TextLanguage::TC, FontRole::Body);
  const FontFace& sc = FontLibrary::Find(TextLanguage::SC, FontRole::Body);
  EXPECT_EQ(kr.file, jp.file);
  // A set drops duplicates, so a size of 4 means that no two of these languages share an index.
  std::set<int> indexes{kr.index, jp.index, tc.index, sc.index};
  EXPECT_EQ(indexes.size(), 4u);
}

TEST(TextLanguageSetting, CodesRoundTrip) {
  for (auto code : {"EN", "KR", "JP", "TC", "SC"}) {
    auto language = TextLanguageSetting::FromCode(code);
    ASSERT_TRUE(language.has_value()) << code;
    EXPECT_EQ(TextLanguageSetting::Code(*language), code);
  }
  EXPECT_EQ(TextLanguageSetting::FromCode("jp"), TextLanguage::JP);
  // An unknown code gives an empty optional rather than a default language.
  EXPECT_FALSE(TextLanguageSetting::FromCode("DE").has_value());
}

}  // namespace
}  // namespace engine
