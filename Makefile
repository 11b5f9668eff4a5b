# Thin wrapper over CMake.
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
# Rebuilds across checkouts are cheap where ccache is installed.
GEN += $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
PORT ?= 7777

.PHONY: all build run test bench clean fuzz fuzz-short fuzz-long crashtest soak

all: build

build:
	@bash .ci/deps build
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DVRELL_TESTS=OFF
	cmake --build build/release -j $(JOBS)

# Lays out run/lib from lib/ and sample/ once, keeping saved players on later runs.
run: build
	@if [ ! -d run/lib ]; then \
	  mkdir -p run && cp -r lib run/lib && cp -r sample/. run/lib/ && mkdir -p run/log; \
	fi
	@mkdir -p run/log
	./build/release/vrellmud -d run/lib $(PORT)

test:
	@bash .ci/deps test
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVRELL_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-short

# A few seconds of every fuzz harness (all at once), when clang is there.
FUZZ_SECONDS ?= 5
fuzz-short:
	@if command -v clang++ >/dev/null 2>&1; then \
	  JOBS=$(JOBS) tests/fuzz/build.sh run $(FUZZ_SECONDS) build/fuzz-short; \
	else echo "fuzz: no clang++, harnesses not run"; fi

# The floor server (the same pulse shape doing nothing else) and the ratio script
# live beside the repository; RATIO_ARGS may give clients, seconds per phase and rounds.
BENCH_SHARED ?= ../shared/bench
RATIO_ARGS ?=

bench:
	cmake -S . -B build/bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DVRELL_TESTS=OFF -DVRELL_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@if [ -x bench/run ]; then bench/run build/bench; else echo "no benchmarks yet"; fi
	$(CXX) -O2 -std=c++20 -o build/bench/floor $(BENCH_SHARED)/floor.cpp
	rm -rf build/bench/world && bench/gen_world build/bench/world >/dev/null
	python3 $(BENCH_SHARED)/ratio.py build/bench/vrellmud build/bench/world build/bench/floor $(RATIO_ARGS)

clean:
	rm -rf build

fuzz:
	tests/fuzz/build.sh

# Every harness FUZZ_LONG_SECONDS with several workers each (WORKERS_<harness>=N); not in CI.
FUZZ_LONG_SECONDS ?= 3600
fuzz-long:
	tests/fuzz/long.sh $(FUZZ_LONG_SECONDS)

# The kill test (CRASH_ROUNDS rounds) and the soak (SOAK_CLIENTS for SOAK_MINUTES), both on
# the sanitizer build; neither runs in CI beyond the two kill rounds of make test.
CRASH_ROUNDS ?= 20
SOAK_CLIENTS ?= 256
SOAK_MINUTES ?= 10
crashtest:
	@bash .ci/deps test
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVRELL_SANITIZE=ON
	cmake --build build/asan -j $(JOBS) --target vrellmud setplayer
	python3 tests/load/load.py crash build/asan/vrellmud --rounds $(CRASH_ROUNDS)

soak:
	@bash .ci/deps test
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVRELL_SANITIZE=ON
	cmake --build build/asan -j $(JOBS) --target vrellmud
	python3 tests/load/load.py soak build/asan/vrellmud --clients $(SOAK_CLIENTS) --minutes $(SOAK_MINUTES)
