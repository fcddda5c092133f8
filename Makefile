# The three things people do: build, test, run. CMake does the work in build/.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all test run configure clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: all
	@test -d $(BUILD)/demo || mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && ../classbook

clean:
	rm -rf $(BUILD)
