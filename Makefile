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

.PHONY: all deps configure build run test unit-asan bench fuzz gallery clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/catdash $(ARGS)

# Everything CI runs: the normal build's whole suite, then the unit tests again under ASan+UBSan.
test: build unit-asan
	scripts/run-tests $(BUILD)
	scripts/run-tests $(ASAN_BUILD) -L unit

unit-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCATDASH_SANITIZE=ON -DCATDASH_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests

bench: build
	scripts/run-benches $(BUILD)

# Every stage as one long picture drawn by the game's renderer, and an index page.
gallery: build
	$(BUILD)/catdash-gallery $(BUILD)/gallery
	@echo "open $(BUILD)/gallery/index.html"

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCATDASH_FUZZ=ON -DCATDASH_TESTS=OFF -DCATDASH_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
