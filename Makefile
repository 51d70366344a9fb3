# Catdash: `make run` to play, `make test` to check everything.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# CI builds with warnings as errors; a player's build does not stop on a new compiler's warning.
ifdef CI
WERROR := ON
else
WERROR ?= OFF
endif

export CCACHE_DIR ?= $(HOME)/.cache/catdash-ccache
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE ?= 5G

CMAKE_FLAGS := -G Ninja -DCATDASH_WERROR=$(WERROR)

# The sanitizer build: -O1 for speed (the scene tests run the real loop), line tables
# only and no precompiled headers, so the tree stays a fraction of the size of -g's.
ASAN_CXX_FLAGS ?= -O1 -g1
SOAK_KILLS ?= 1000
SOAK_LOOPS ?= 18

.PHONY: all deps configure build run test asan unit-asan bench fuzz soak valgrind gallery clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/catdash $(ARGS)

# Everything CI runs: the normal build's whole suite (install check, crash harness and a
# valgrind run included), then the unit and scene tests and every fuzz corpus again under
# ASan+UBSan.
test: build asan
	scripts/run-tests $(BUILD)
	scripts/run-tests $(ASAN_BUILD) -L '^(unit|scene|fuzz)$$'

asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCATDASH_SANITIZE=ON -DCATDASH_BENCH=OFF -DCATDASH_DESKTOP_FILES=OFF \
	  "-DCMAKE_CXX_FLAGS_DEBUG=$(ASAN_CXX_FLAGS)" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests scene_tests fuzz_replays

unit-asan: asan

# Long reliability runs: >= 1000 SIGKILLs of the game while it saves, then the campaign
# played for hours of game time in one process (memory flat, no unexpected error line).
soak: build
	$(BUILD)/tests/catdash-crash-harness --game $(BUILD)/catdash --save-tool $(BUILD)/catdash-save --kills $(SOAK_KILLS)
	$(BUILD)/tests/catdash-campaign-soak --loops $(SOAK_LOOPS)

# A headless stage under valgrind memcheck, leaks and fonts or caches held at exit
# included (`make test` runs it for memory errors only).
valgrind: build
	scripts/valgrind-stage $(BUILD) --leaks

bench: build
	scripts/run-benches $(BUILD)

# Every stage as one long picture drawn by the game's renderer, and an index page.
gallery: build
	$(BUILD)/catdash-gallery $(BUILD)/gallery
	@echo "open $(BUILD)/gallery/index.html"

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCATDASH_FUZZ=ON -DCATDASH_TESTS=OFF -DCATDASH_BENCH=OFF -DCATDASH_DESKTOP_FILES=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
