# Compile flags shared by every target of the project.
add_library(catdash_options INTERFACE)
target_compile_options(catdash_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2
  -Wimplicit-fallthrough)
if(CATDASH_WERROR)
  target_compile_options(catdash_options INTERFACE -Werror)
  # GCC 12 reports these inside libstdc++'s string, std::function and <regex> code
  # (false positives, the last one at the sanitizer build's -O1); they stay visible as
  # warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(catdash_options INTERFACE
      -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict
      -Wno-error=maybe-uninitialized)
  endif()
endif()
if(CATDASH_SANITIZE)
  target_compile_options(catdash_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(catdash_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(catdash_options INTERFACE
  CATDASH_VERSION="${PROJECT_VERSION}"
  CATDASH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CATDASH_GENERATED_CONTENT_DIR="${CMAKE_BINARY_DIR}/content"
  CATDASH_INSTALLED_CONTENT_RELATIVE="${CATDASH_INSTALLED_CONTENT_RELATIVE}")
if(CATDASH_FUZZ)
  # -fsanitize=function with coverage breaks clang 14 on coroutines ("cannot represent a
  # difference across sections"); the other UBSan checks stay.
  target_compile_options(catdash_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize=function -fno-omit-frame-pointer)
  target_link_options(catdash_options INTERFACE -fsanitize=address,undefined)
endif()
