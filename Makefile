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
# forced, and its 128-bit arithmetic in the portable forms, in a build
# folder of its own.
.PHONY: test-soft
test-soft: packages
	@cmake -S . -B build-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON -DTALVORAN_PORTABLE_WIDE=ON >/dev/null
	@$(MAKE) BUILD=build-soft test exhaustive

# The number text benchmark in the x87 long double and in the software type.
.PHONY: bench-soft
bench-soft: all
	@cmake -S . -B build-bench-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON >/dev/null
	@$(MAKE) BUILD=build-bench-soft all
	@tools/bench-side-by-side $(BUILD)/talvoran_bench build-bench-soft/talvoran_bench

# The position screen's expressions on every Number it accepts, in the x87
# unit and the software type, compared bit for bit.
.PHONY: exhaustive-extended
exhaustive-extended: all
	./$(BUILD)/extended_exhaustive $(JOBS)

# The cross build for 64-bit ARM, and the whole suite (the transcripts of
# redirected runs among it) under user-mode emulation.
.PHONY: test-aarch64
test-aarch64:
	@tools/ensure-packages aarch64
	@cmake -S . -B build-aarch64 $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
	@$(MAKE) BUILD=build-aarch64 test

clean:
	rm -rf $(BUILD) build-soft build-bench-soft build-aarch64
