# SPDX-License-Identifier: MIT
# Front door over CMake, building into build/. Every target has a line
# beginning "## " just above it: what it does, which `make help` lists.
# BUILD_TESTING=OFF leaves out the tests and the benchmark, so that the build
# needs only a compiler, pkg-config and libtinfo; a new build/ has them only
# for the targets that need them (make test, bench, ...), so make and make run
# need none of the test packages. WERROR=ON (set by make test) makes every
# warning an error.
BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
BUILD_TESTING ?=
WERROR ?=
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all program run test bench bench-waits exhaustive install install-strip uninstall configure packages clean help

## build the program, build/talvoran (the same as make program)
all: program

## build the program only
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran

## build the program and start it
run: program
	./$(BUILD)/talvoran

# These need the test targets, whatever BUILD_TESTING says (the fuzzers, the
# test packages).
test bench bench-waits exhaustive bench-soft exhaustive-extended test-sanitize test-soft fuzz: \
  override BUILD_TESTING := ON
# Our own builds stop at a warning; a user's compiler may warn where ours does not.
test: WERROR := ON

## build and run every test, the checks of the install and of the manual page included
test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

## build and run the benchmarks (number text, idle menu, scripted runs)
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran_bench
	./$(BUILD)/talvoran_bench

# The peer library is installed for this benchmark alone; CMake then looks
# for it again, as it may have just arrived.
.PHONY: bench-peer
bench-peer: override BUILD_TESTING := ON
## the whole program beside the peer locator library on the same bulk conversions (installs libhamlib-dev for it)
bench-peer: configure
	@tools/ensure-packages peer
	@cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target peer_bench
	./$(BUILD)/peer_bench

## measure the program in each of its waits: wake-ups a second, signal answers, key to echo
bench-waits: configure
	cmake --build $(BUILD) -j $(JOBS) --target idle_waits
	./$(BUILD)/idle_waits

## check every Number's display text, and the reading of every short number
exhaustive: configure
	cmake --build $(BUILD) -j $(JOBS) --target format_exhaustive parse_exhaustive
	./$(BUILD)/format_exhaustive
	./$(BUILD)/parse_exhaustive

## install into $(DESTDIR)$(PREFIX); PREFIX is /usr/local
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

## make install with the program stripped of its symbols and debug information
install-strip: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip

## remove what make install put there, under the same PREFIX and DESTDIR
uninstall: program
	DESTDIR="$(if $(DESTDIR),$(abspath $(DESTDIR)))" cmake --build $(BUILD) --target uninstall

# Configures build/ when it is new, or when PREFIX (the manual page names the
# installed README), or BUILD_TESTING or WERROR where given, is not what it was
# configured with. A new build/ has no tests unless BUILD_TESTING says so.
CONFIGURED_WITH = CMAKE_INSTALL_PREFIX:PATH=$(PREFIX) \
  $(if $(BUILD_TESTING),BUILD_TESTING:BOOL=$(BUILD_TESTING)) \
  $(if $(WERROR),TALVORAN_WERROR:BOOL=$(WERROR))
## configure build/ when it is new or its settings changed
configure: packages
	@(for s in $(CONFIGURED_WITH); do grep -qsx "$$s" $(BUILD)/CMakeCache.txt || exit 1; done) || \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	    $(if $(BUILD_TESTING),-DBUILD_TESTING=$(BUILD_TESTING),$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)) \
	    $(if $(WERROR),-DTALVORAN_WERROR=$(WERROR))

# The set of packages that configure makes sure of: PACKAGE_SET where a
# target names one (test-windows), else the tests' where BUILD_TESTING is on,
# else the program's.
PACKAGE_SET ?=
## install the Debian packages the build needs (tools/ensure-packages)
packages:
	@tools/ensure-packages $(or $(PACKAGE_SET),$(if $(filter ON on YES yes TRUE true Y y 1,$(BUILD_TESTING)),all,program))

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD := build-sanitize
.PHONY: test-sanitize
## the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
test-sanitize: packages
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORAN_SANITIZE=ON \
	    -DTALVORAN_WERROR=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The libFuzzer harnesses of tests/fuzz/, built with clang in build-fuzz/,
# each run for FUZZ_SECONDS from the seeds in tests/fuzz/corpus/<name>/.
# What they find is kept in build-fuzz/corpus/ and build-fuzz/artifacts/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS := $(basename $(notdir $(wildcard tests/fuzz/*_fuzzer.cpp)))
.PHONY: fuzz
## run every libFuzzer harness for FUZZ_SECONDS (clang)
fuzz: PACKAGE_SET := fuzz
fuzz: packages
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORAN_FUZZ=ON \
	    -DBUILD_TESTING=OFF -DTALVORAN_WERROR=ON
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
## the suite and the exhaustive check with the software extended type
test-soft: packages
	@cmake -S . -B build-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON -DTALVORAN_PORTABLE_WIDE=ON >/dev/null
	@$(MAKE) BUILD=build-soft test exhaustive

# The number text benchmark in the x87 long double and in the software type.
.PHONY: bench-soft
## the number text benchmark in the x87 type and in the software type, side by side
bench-soft: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvoran_bench
	@cmake -S . -B build-bench-soft $(CMAKE_FLAGS) -DTALVORAN_SOFT_EXTENDED=ON >/dev/null
	cmake --build build-bench-soft -j $(JOBS) --target talvoran_bench
	@tools/bench-side-by-side $(BUILD)/talvoran_bench build-bench-soft/talvoran_bench

# The position screen's expressions on every Number it accepts, in the x87
# unit and the software type, compared bit for bit.
.PHONY: exhaustive-extended
## the position screen's arithmetic in both extended types on every Number it accepts
exhaustive-extended: configure
	cmake --build $(BUILD) -j $(JOBS) --target extended_exhaustive
	./$(BUILD)/extended_exhaustive $(JOBS)

# The cross builds for the processors of cmake/processors (test-aarch64,
# test-armel, test-i686, test-s390x, ...), each in build-NAME: the whole
# suite (the transcripts of redirected runs and the examples among it) under
# user-mode emulation. A build folder configured otherwise (by an earlier
# toolchain file) is made anew.
PROCESSORS := $(shell awk '!/^\#/ && NF { print $$1 }' cmake/processors)
CROSS_TESTS := $(addprefix test-,$(PROCESSORS))
.PHONY: $(CROSS_TESTS)
## cross-build for a processor of cmake/processors and run the suite under emulation
$(CROSS_TESTS): test-%:
	@tools/ensure-packages $*
	@grep -qsx 'TALVORAN_PROCESSOR:UNINITIALIZED=$*' build-$*/CMakeCache.txt || rm -rf build-$*
	@cmake -S . -B build-$* $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux-gnu.cmake \
	  -DTALVORAN_PROCESSOR=$* >/dev/null
	@$(MAKE) BUILD=build-$* test

# The release tarball, from git's commits or again from an unpacked tarball
# (tools/make-dist). The targets built on it make it first, so that they
# stop before installing anything where it cannot be made.
.PHONY: dist distcheck reproducible
## the release tarball talvoran-VERSION.tar.gz (VERSION-N-gHASH after a release) of the files committed at HEAD
dist:
	@tools/make-dist

## make dist, then build, test, install and uninstall from the tarball where there is no git
distcheck:
	@tarball=$$(tools/make-dist) && tools/ensure-packages all && sh tests/package/check_dist.sh . "$$tarball"

## build the program from the tarball in two folders and compare the bytes
reproducible:
	@tarball=$$(tools/make-dist) && tools/ensure-packages program && \
	  sh tests/package/check_reproducible.sh "$$tarball"

# The Debian package of the release, from its tarball (packaging/build-deb).
.PHONY: deb
## a Debian package of the release tarball, lintian-clean, installed and purged in a scratch root
deb:
	@tarball=$$(tools/make-dist) && tools/ensure-packages deb && deb=$$(packaging/build-deb "$$tarball" .) && \
	  version=$$(basename "$$tarball" .tar.gz) && sh tests/package/check_deb.sh "$$deb" "$${version#talvoran-}"

# The cross build for 64-bit Windows with MinGW-w64, and its tests under
# wine: the suites that need no terminal, every redirected transcript, the
# failing streams, the examples of the README and of the manual page, and
# the DLLs the program loads. The wine prefix is made once, in the build
# folder.
WINDOWS_BUILD := build-windows
WINDOWS_TOOLCHAIN := $(CURDIR)/cmake/x86_64-w64-mingw32.cmake
.PHONY: test-windows dist-windows
## cross-build for 64-bit Windows (MinGW-w64) and run its tests under wine
test-windows:
	@tools/ensure-packages windows
	@cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) >/dev/null
	@cmake --build $(WINDOWS_BUILD) --target wine_prefix
	@$(MAKE) BUILD=$(WINDOWS_BUILD) PACKAGE_SET=windows test

# The Windows release (packaging/build-windows-zip), built without the tests.
WINDOWS_DIST_BUILD := build-windows-dist
## the Windows release talvoran-VERSION-windows-x86_64.zip: talvoran.exe, README.txt, MANUAL.txt, NEWS.txt, LICENSE.txt
dist-windows:
	@tools/ensure-packages windows-dist
	@cmake -S . -B $(WINDOWS_DIST_BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) >/dev/null
	cmake --build $(WINDOWS_DIST_BUILD) -j $(JOBS) --target talvoran
	@packaging/build-windows-zip $(WINDOWS_DIST_BUILD) .

# The web build with Debian's Emscripten, in build-web/: the page,
# talvoran.html, and the program for node, talvoran.js (run/talvoran runs
# it). Emscripten's optimiser needs Debian's node-acorn, which lies where
# only Debian's own node looks by itself: the configure here is told, as
# every link is (cmake/web.cmake). What drives the browser in the
# tests (puppeteer-core) is installed from npm by tests/web/package-lock.json
# into tests/web/node_modules/, again whenever the lock file is newer.
WEB_BUILD := build-web
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_DRIVER := tests/web/node_modules/.package-lock.json
.PHONY: web-packages web test-web bench-web
## install the Debian packages of the web build and its tests (tools/ensure-packages web)
web-packages:
	@tools/ensure-packages web

## the page build-web/talvoran.html (Emscripten): the program in one file that opens from disk
web: web-packages
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALVORAN_WERROR=ON >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target talvoran talvoran_page

$(WEB_DRIVER): tests/web/package-lock.json tests/web/package.json | web-packages
	cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error

# The tests need build-web/ configured with them (and GoogleTest's sources,
# which the package step's web set has).
## the web build's tests under node: the suites, every transcript, the page driven by keys in Chromium
test-web: web-packages $(WEB_DRIVER)
	@grep -qsx 'BUILD_TESTING:BOOL=ON' $(WEB_BUILD)/CMakeCache.txt || $(WEB_ENV) emcmake cmake -S . \
	  -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTALVORAN_WERROR=ON >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

# The exhaustive checks of the number text on the wasm build, under node, on
# every core: a build of its own, whose every unit is built for threads. The
# display check runs as a process a core, each with its share of the
# Numbers: in threads, its allocations would all wait on the one lock of
# the wasm heap.
WEB_THREADS_BUILD := build-web-threads
.PHONY: exhaustive-web
## check every Number's display text and the reading of every short number on the wasm build, under node
exhaustive-web: web-packages
	@[ -f $(WEB_THREADS_BUILD)/CMakeCache.txt ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_THREADS_BUILD) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTALVORAN_WEB_THREADS=ON -DTALVORAN_WERROR=ON >/dev/null
	$(WEB_ENV) cmake --build $(WEB_THREADS_BUILD) -j $(JOBS) --target format_exhaustive parse_exhaustive
	tests/tools/run_in_shares.sh $(JOBS) node $(WEB_THREADS_BUILD)/format_exhaustive.js
	node $(WEB_THREADS_BUILD)/parse_exhaustive.js

## the page in headless Chromium: its size, start to menu, key to echo, wake-ups while idle, bulk input
bench-web: web $(WEB_DRIVER)
	cd tests/web && TALVORAN_PAGE=$(CURDIR)/$(WEB_BUILD)/talvoran.html node bench.mjs

# The layout of every C++ file: clang-format 14 with the tree's .clang-format,
# on the files of tools/source-files (git's, or an unpacked tarball's).
CLANG_FORMAT ?= clang-format-14
.PHONY: format format-check
## lay out every C++ file with clang-format 14
format:
	@tools/ensure-packages format
	@CLANG_FORMAT=$(CLANG_FORMAT) tools/clang-format-sources

## check that every C++ file is laid out as make format would
format-check:
	@tools/ensure-packages format
	@CLANG_FORMAT=$(CLANG_FORMAT) tools/clang-format-sources --check

## remove every build folder
clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-soft build-bench-soft \
	  $(addprefix build-,$(PROCESSORS)) build-sysroot $(WINDOWS_BUILD) $(WINDOWS_DIST_BUILD) \
	  $(WEB_BUILD) $(WEB_THREADS_BUILD) tests/web/node_modules

## list every target with what it does
help:
	@awk '/^## /{text=substr($$0,4); next} \
	  /^[A-Za-z0-9_.-]+( [A-Za-z0-9_.-]+)*:([^=]|$$)/{if (text != "") {split($$0,t,":"); \
	  n=split(t[1],names," "); for (i=1;i<=n;i++) printf "  %-20s %s\n", names[i], text}} \
	  {text=""}' $(firstword $(MAKEFILE_LIST))
	@for p in $(PROCESSORS); do \
	  printf '  %-20s %s\n' test-$$p "cross-build for $$p and run the suite under emulation"; \
	done
