# The three things people do: build, test, run. CMake does the work in build/.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all test run configure clean package fuzz bench

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

CLASSBOOK = $(abspath $(BUILD)/classbook)
BLANKDATA = $(abspath $(BUILD)/blankdata)
# The demo data tree: teacher subject directories with an empty teacher list, and class
# directories with an empty class list, each made by blankdata.
DEMO_SUBJECTS = математ физика русский
DEMO_CLASSES = 5А 6Б

run: all
	@if [ ! -d $(BUILD)/demo ]; then \
	  rm -rf $(BUILD)/demo.new || exit 1; \
	  for d in $(DEMO_SUBJECTS); do \
	    mkdir -p "$(BUILD)/demo.new/Учителя/$$d" && cd "$(BUILD)/demo.new/Учителя/$$d" && \
	      $(BLANKDATA) && rm -f q.txt ученик.txt && cd - >/dev/null || exit 1; \
	  done; \
	  for d in $(DEMO_CLASSES); do \
	    mkdir -p "$(BUILD)/demo.new/$$d" && cd "$(BUILD)/demo.new/$$d" && \
	      $(BLANKDATA) && rm -f q.txt учитель.txt && cd - >/dev/null || exit 1; \
	  done; \
	  mv $(BUILD)/demo.new $(BUILD)/demo; \
	fi
	@cd $(BUILD)/demo && $(CLASSBOOK)

clean:
	rm -rf $(BUILD)

# The Debian package, built by CPack into $(BUILD)/.
package: all
	cmake --build $(BUILD) --target package

# The libFuzzer targets, built with clang in their own directory and each run for
# FUZZ_SECONDS seconds from its seed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# std::source_location needs clang 15 or later.
FUZZ_CXX ?= $(shell command -v clang++-16 || command -v clang++-15 || echo clang++)
fuzz:
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCLASSBOOK_FUZZ=ON -DCLASSBOOK_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmark: the school day replayed through the built classbook on an 80 x 25
# pseudo-terminal; prints its table and writes it to $(BUILD)/bench.md. Not part of make test.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench

# The Windows console programs, cross-compiled with mingw-w64 into $(WINDOWS_BUILD)/, their
# tests run under wine in a private prefix, and their zip and installer.
WINDOWS_BUILD ?= build-windows
.PHONY: windows test-windows package-windows
windows:
	@test -f $(WINDOWS_BUILD)/CMakeCache.txt || cmake -S . -B $(WINDOWS_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64.cmake) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	bash tests/windows/with_wine.sh $(WINDOWS_BUILD) \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

package-windows: windows
	cmake --build $(WINDOWS_BUILD) --target package-windows
