# Every library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Line-break opportunities by the Unicode rules (UAX #14).
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
# Header-only UTF-8 decoding and encoding.
find_package(utf8cpp REQUIRED CONFIG)
# Sound files: the synthesiser writes them, the silent backend reads their lengths.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# Content hashes: identical picture cells share one texture.
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# The root element of an SVG, for its size.
find_package(EXPAT REQUIRED)
if(CATDASH_TESTS)
  find_package(GTest REQUIRED CONFIG)
endif()
if(CATDASH_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
