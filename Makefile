# Front door: `make` builds everything into build/, `make run` starts the
# program, `make test` builds and runs every test.
BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all run test bench exhaustive packages clean

all: packages $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

packages:
	@tools/ensure-packages

run: all
	./$(BUILD)/talvoran

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	./$(BUILD)/talvoran_bench

exhaustive: all
	./$(BUILD)/format_exhaustive

# The whole suite and the exhaustive check with the software extended type
# forced, in a build folder of its own.
.PHONY: test-soft
test-soft: packages
	@$(MAKE) BUILD=build-soft CMAKE_FLAGS="$(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON" test exhaustive

# The number text benchmark in the x87 long double and in the software type.
.PHONY: bench-soft
bench-soft: all
	@$(MAKE) BUILD=build-soft CMAKE_FLAGS="$(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON" all
	@tools/bench-side-by-side $(BUILD)/talvoran_bench build-soft/talvoran_bench

# The cross build for 64-bit ARM, and the whole suite (the transcripts of
# redirected runs among it) under user-mode emulation.
.PHONY: test-aarch64
test-aarch64:
	@tools/ensure-packages aarch64
	@$(MAKE) BUILD=build-aarch64 CMAKE_FLAGS="$(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake" test

clean:
	rm -rf $(BUILD)
