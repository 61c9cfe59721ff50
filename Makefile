# Thin wrapper over CMake: `make run [FILE=path]` and `make test` are all a newcomer needs.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
FUZZB     ?= build-fuzz
CMAKE_ARGS ?=

.PHONY: all deps configure build run test asan bench fuzz fuzz-run screenshot clean format

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: the window appears without waiting for every test and benchmark to build.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillet
	./$(BUILD)/app/quillet $(FILE)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON -DQUILLET_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Standard inputs, every benchmark program and quillet-bench on them; the figures go into the
# generated block of docs/performance.md. Not part of `make test`.
BENCH_INPUTS  ?= $(BUILD)/bench-inputs
BENCH_RESULTS ?= $(BUILD)/bench-results
BENCH_MIN_TIME ?=

bench: build
	bash scripts/make-bench-inputs.sh $(BENCH_INPUTS)
	python3 scripts/bench_report.py --build $(BUILD) --inputs $(BENCH_INPUTS) \
	  --results $(BENCH_RESULTS) --doc docs/performance.md --min-time "$(BENCH_MIN_TIME)"

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZB) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_FUZZ=ON -DQUILLET_GUI=OFF
	cmake --build $(FUZZB) -j $(JOBS)

# The Debian package, built with CPack: $(BUILD)/quillet_<version>_<arch>.deb.
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

# Every fuzz target the fuzz build lists, FUZZ_SECONDS each, into a local corpus under $(FUZZB);
# prints a table and fails on a crash, leak or timeout, keeping the reproducer. FUZZ_ARGS passes
# more runner flags, e.g. FUZZ_ARGS="--minimize --only highlighter".
FUZZ_SECONDS ?= 30
FUZZ_ARGS ?=
fuzz-run: fuzz
	python3 scripts/fuzz-run.py --build $(FUZZB) --seconds $(FUZZ_SECONDS) $(FUZZ_ARGS)

screenshot: build
	bash scripts/screenshot.sh "$(FILE)" screenshot.png

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZB)

# Formats every C++ source with the checked-in .clang-format (CI fails on a file that differs).
format:
	@bash scripts/check-format.sh --fix
