/*
 * Checks opening a shared library at run time, binding functions from it by name, and binding a
 * whole table of them in one call. The C maths library serves as the one that can be opened on
 * Linux, and made-up names produce the failures. A failure comes back as null or false with a text
 * in the caller's error string, and the tests require that text to contain the name that was not
 * found.
 */
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

TEST(SharedLibrary, BindsAFunctionThatWorks) {
  std::string error;
  auto library = SharedLibrary::Open("libm.so.6", &error);
  ASSERT_NE(library, nullptr) << error;
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(library->Bind(&cosine, "cos", &error)) << error;
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibrary, AMissingSymbolIsNamed) {
  std::string error;
  auto library = SharedLibrary::Open("libm.so.6", &error);
  ASSERT_NE(library, nullptr) << error;
  void (*missing)() = nullptr;
  EXPECT_FALSE(library->Bind(&missing, "catdash_no_such_function", &error));
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(error.find("catdash_no_such_function"), std::string::npos) << error;
}

TEST(SharedLibrary, AMissingLibraryGivesNullAndAReason) {
  std::string error;
  EXPECT_EQ(SharedLibrary::Open("libcatdash-no-such-library.so.1", &error), nullptr);
  EXPECT_NE(error.find("libcatdash-no-such-library.so.1"), std::string::npos) << error;
}

TEST(SharedLibrary, ATableIsBoundWholeOrNotAtAll) {
  struct Maths {
    double (*cos)(double) = nullptr;
    double (*missing)(double) = nullptr;
  };
  const auto whole = OpenAndBind<Maths>("libm.so.6", [](const SharedLibrary& library, Maths& f, std::string& error) {
    return library.Bind(&f.cos, "cos", &error);
  });
  ASSERT_TRUE(whole.ok) << whole.error;
  EXPECT_DOUBLE_EQ(whole.functions.cos(0.0), 1.0);

  // Here cos binds and the second name does not, so ok must be false for the table as a whole. The
  // && stops at the first failure, which leaves the error text about that symbol.
  const auto part = OpenAndBind<Maths>("libm.so.6", [](const SharedLibrary& library, Maths& f, std::string& error) {
    return library.Bind(&f.cos, "cos", &error) && library.Bind(&f.missing, "catdash_no_such_function", &error);
  });
  EXPECT_FALSE(part.ok);
  EXPECT_NE(part.error.find("catdash_no_such_function"), std::string::npos) << part.error;

  // The binder returns true, so only the failed open can make ok false.
  const auto none = OpenAndBind<Maths>("libcatdash-no-such-library.so.1",
                                       [](const SharedLibrary&, Maths&, std::string&) { return true; });
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.error.find("libcatdash-no-such-library.so.1"), std::string::npos) << none.error;
}

}  // namespace
}  // namespace engine
