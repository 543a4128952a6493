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

# The libFuzzer harnesses of tests/fuzz/, built with clang in build-fuzz/,
# each run for FUZZ_SECONDS from the seeds in tests/fuzz/corpus/<name>/.
# What they find is kept in build-fuzz/corpus/ and build-fuzz/artifacts/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS := $(basename $(notdir $(wildcard tests/fuzz/*_fuzzer.cpp)))
.PHONY: fuzz
fuzz: packages
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORAN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/artifacts; \
	  $(FUZZ_BUILD)/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$f- \
	    $(FUZZ_BUILD)/corpus/$$f tests/fuzz/corpus/$$f > $(FUZZ_BUILD)/$$f.log 2>&1; \
	  status=$$?; \
	  echo "$$f: $$(grep -E '^Done' $(FUZZ_BUILD)/$$f.log)"; \
	  [ $$status -eq 0 ] || { tail -n 40 $(FUZZ_BUILD)/$$f.log; exit 1; }; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
