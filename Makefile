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

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD := build-sanitize
.PHONY: test-sanitize
test-sanitize: packages
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORAN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
