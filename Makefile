# SPDX-License-Identifier: MIT
# Front door over CMake, building into build/:
#   make, make run   build the program only (and start it)
#   make test        build and run every test, the checks of the install and
#                    of the manual page included
#   make bench       build and run the benchmarks of the number text
#   make exhaustive  build and run the check of every Number's display
#   make install     install into $(DESTDIR)$(PREFIX); PREFIX is /usr/local
#   make test-sanitize, test-soft
#                    the suite under the sanitizers, and with the software
#                    extended type, each in a build folder of its own
#   make test-PROCESSOR
#                    the suite cross-built for a processor of cmake/processors
#                    (aarch64, armel, armhf, i686, mips64el, mipsel, ppc64el,
#                    s390x) and run under emulation, in build-PROCESSOR
#   make fuzz, bench-soft, exhaustive-extended
#                    the fuzzers for FUZZ_SECONDS each; the number text
#                    benchmark in both extended types; the position screen's
#                    arithmetic in both types on every Number it accepts
# BUILD_TESTING=OFF leaves out the tests and the benchmark, so that the build
# needs only a compiler, pkg-config and libtinfo.
BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
BUILD_TESTING ?= ON
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all program run test bench exhaustive install configure packages clean

all: program

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran

run: program
	./$(BUILD)/talvoran

# These need the test targets, whatever BUILD_TESTING says.
test bench exhaustive bench-soft exhaustive-extended: override BUILD_TESTING := ON

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran_bench
	./$(BUILD)/talvoran_bench

exhaustive: configure
	cmake --build $(BUILD) -j $(JOBS) --target format_exhaustive
	./$(BUILD)/format_exhaustive

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Configures build/ when it is new, or when BUILD_TESTING or PREFIX is not what
# it was configured with (the manual page names the installed README).
configure: packages
	@grep -qsx 'BUILD_TESTING:BOOL=$(BUILD_TESTING)' $(BUILD)/CMakeCache.txt && \
	  grep -qsx 'CMAKE_INSTALL_PREFIX:PATH=$(PREFIX)' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=$(BUILD_TESTING) \
	    -DCMAKE_INSTALL_PREFIX=$(PREFIX)

packages:
	@tools/ensure-packages $(if $(filter OFF off NO no FALSE false 0,$(BUILD_TESTING)),program)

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
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORAN_FUZZ=ON \
	    -DBUILD_TESTING=OFF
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


# The whole suite and the exhaustive check with the software extended type
# forced, and its 128-bit arithmetic in the portable forms, in a build
# folder of its own.
.PHONY: test-soft
test-soft: packages
	@cmake -S . -B build-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON -DTALVORAN_PORTABLE_WIDE=ON >/dev/null
	@$(MAKE) BUILD=build-soft test exhaustive

# The number text benchmark in the x87 long double and in the software type.
.PHONY: bench-soft
bench-soft: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran_bench
	@cmake -S . -B build-bench-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON >/dev/null
	cmake --build build-bench-soft -j $(JOBS) --target talvoran_bench
	@tools/bench-side-by-side $(BUILD)/talvoran_bench build-bench-soft/talvoran_bench

# The position screen's expressions on every Number it accepts, in the x87
# unit and the software type, compared bit for bit.
.PHONY: exhaustive-extended
exhaustive-extended: configure
	cmake --build $(BUILD) -j $(JOBS) --target extended_exhaustive
	./$(BUILD)/extended_exhaustive $(JOBS)

# The cross builds for the processors of cmake/processors (test-aarch64,
# test-armel, test-i686, test-s390x, ...), each in build-NAME: the whole
# suite (the transcripts of redirected runs and the examples among it) under
# user-mode emulation.
PROCESSORS := $(shell awk '!/^\#/ && NF { print $$1 }' cmake/processors)
CROSS_TESTS := $(addprefix test-,$(PROCESSORS))
.PHONY: $(CROSS_TESTS)
# A build folder configured otherwise (by an earlier toolchain file) is made
# anew.
$(CROSS_TESTS): test-%:
	@tools/ensure-packages $*
	@grep -qsx 'TALVORAN_PROCESSOR:UNINITIALIZED=$*' build-$*/CMakeCache.txt || rm -rf build-$*
	@cmake -S . -B build-$* $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux-gnu.cmake \
	  -DTALVORAN_PROCESSOR=$* >/dev/null
	@$(MAKE) BUILD=build-$* test

# The layout of every C++ file: clang-format 14 with the tree's .clang-format.
CLANG_FORMAT ?= clang-format-14
FORMATTED = git ls-files -z -- '*.cpp' '*.h'
.PHONY: format format-check
format:
	@$(FORMATTED) | xargs -0 $(CLANG_FORMAT) -i

format-check:
	@$(FORMATTED) | xargs -0 $(CLANG_FORMAT) --dry-run -Werror

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-soft build-bench-soft \
	  $(addprefix build-,$(PROCESSORS)) build-sysroot
