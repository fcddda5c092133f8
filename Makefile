# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The three things people do: build, test, run. CMake does the work in build/.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Ninja where it is installed: it compiles every room at once instead of room after room.
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),-G Ninja)

.PHONY: all test run configure clean package fuzz bench bench-district sanitize

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Flags given on the command line always reach the build directory's cache, never silently
# ignored because it exists. The sanitizers get a directory of their own (make sanitize), so
# that build/ never turns into a sanitizer build behind anyone's back.
configure:
	@case " $(BUILD) $(CMAKE_FLAGS) " in " build "*CLASSBOOK_SANITIZE=ON*) \
	  echo "The sanitizer build has its own directory: make sanitize (build-sanitize/)" >&2; \
	  exit 2;; esac
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ -n "$(CMAKE_FLAGS)" ]; then \
	  generator=; [ -f $(BUILD)/CMakeCache.txt ] || generator="$(GENERATOR)"; \
	  mkdir -p $(BUILD) && cmake -S . -B $(BUILD) $$generator $(CMAKE_FLAGS) >$(BUILD)/configure.log 2>&1 || \
	    { cat $(BUILD)/configure.log; exit 1; }; \
	  grep -E "^(CMake Warning|--.*not found)" -A3 $(BUILD)/configure.log || true; \
	fi

# --no-tests=error: a build without GoogleTest has no tests, which is no pass.
test: all
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD ?= build-sanitize
sanitize:
	$(MAKE) test BUILD=$(SANITIZE_BUILD) CMAKE_FLAGS="-DCLASSBOOK_SANITIZE=ON"

CLASSBOOK = $(abspath $(BUILD)/classbook)
BLANKDATA = $(abspath $(BUILD)/blankdata)
# The demo data tree: teacher subject directories with an empty teacher list, and class
# directories with an empty class list, each made by blankdata.
DEMO_SUBJECTS = математ физика русский
DEMO_CLASSES = 5А 6Б

# Only the two programs are built, quietly (the log is kept in $(BUILD)/run-build.log and
# shown if the build fails); the tests wait for make test.
run: configure
	@echo "Building classbook and blankdata..."
	@cmake --build $(BUILD) -j $(JOBS) --target classbook blankdata >$(BUILD)/run-build.log 2>&1 || \
	  { cat $(BUILD)/run-build.log; exit 1; }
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

# The Debian package and the .rpm (when rpmbuild is there), built by CPack into $(BUILD)/.
package: all
	cmake --build $(BUILD) --target package

# The libFuzzer targets, built with clang in their own directory and each run for
# FUZZ_SECONDS seconds from its seed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# std::source_location needs clang 15 or later. Without it nothing is configured, so no
# half-made $(FUZZ_BUILD) is left behind; a failed configure removes its directory.
FUZZ_CXX ?= $(shell command -v clang++-16 || command -v clang++-15 || command -v clang++ || echo clang++)
fuzz:
	@major=$$($(FUZZ_CXX) -dumpversion 2>/dev/null | cut -d. -f1); \
	if ! $(FUZZ_CXX) --version 2>/dev/null | grep -q clang || [ "$${major:-0}" -lt 15 ]; then \
	  echo "make fuzz needs clang 15 or later with libFuzzer, found: $$($(FUZZ_CXX) --version 2>/dev/null | head -n 1 || echo none)" >&2; \
	  echo "On Debian 12: apt-get install clang-16 libclang-rt-16-dev (or FUZZ_CXX=/path/to/clang++)" >&2; \
	  exit 1; \
	fi
	@echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' | \
	  $(FUZZ_CXX) -fsanitize=fuzzer,address -x c++ - -o /dev/null 2>/dev/null || { \
	  echo "make fuzz: $(FUZZ_CXX) cannot link a fuzzer; its libFuzzer run-time is missing" >&2; \
	  echo "On Debian 12: apt-get install libclang-rt-16-dev" >&2; exit 1; }
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCLASSBOOK_FUZZ=ON -DCLASSBOOK_TESTS=OFF || \
	  { rm -rf $(FUZZ_BUILD); exit 1; }
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmark: the school day replayed through the built classbook on an 80 x 25
# pseudo-terminal; prints its table and writes it to $(BUILD)/bench.md. Not part of make test.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench

# classbook-tree on a district of 100 000 students (1.5 million sheets, a few GB of disk in
# /tmp): the same table as make bench's for the tree, in $(BUILD)/bench-district.md.
bench-district: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_district

# The Windows console programs, cross-compiled with mingw-w64 into $(WINDOWS_BUILD)/, their
# tests run under wine in a private prefix, and their zip and installer.
WINDOWS_BUILD ?= build-windows
.PHONY: windows test-windows package-windows
windows:
	@test -f $(WINDOWS_BUILD)/CMakeCache.txt || cmake -S . -B $(WINDOWS_BUILD) $(GENERATOR) \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64.cmake) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# A test that fails is run once more: wine 8's loader on Debian 12 now and then dies as a
# program ends, after its work is done (ld.so's _dl_fini assertion, exit code 127).
test-windows: windows
	bash tests/windows/with_wine.sh $(WINDOWS_BUILD) \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2

package-windows: windows
	cmake --build $(WINDOWS_BUILD) --target package-windows
