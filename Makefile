# Front door. `make test` sets up a fresh Debian 12 machine by itself; `make build` only builds.
BUILD      ?= build
GAME_BUILD ?= build-game
TSAN_BUILD ?= build-tsan
JOBS       ?= 2
CMAKE_ARGS ?=

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := cmake make g++ clang lld libclang-rt-14-dev libgtest-dev libgmock-dev \
                libbenchmark-dev libboost-dev nodejs libtinygltf-dev libpng-dev \
                chromium fonts-noto-color-emoji python3

.PHONY: deps configure build test game tsan check check-asan fuzz fuzz-build bench demo clean soak

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
	@command -v npm >/dev/null || (apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y npm)
	@for dir in $$(ls -d Tests/*/node_peer 2>/dev/null); do \
	  [ -d $$dir/node_modules ] || (cd $$dir && npm ci --no-audit --no-fund --loglevel=error) || exit 1; \
	done

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) game

# The runtime module as a packaged game builds it (WITH_EDITOR and WITH_EDITORONLY_DATA 0, no
# editor-only engine modules), with the tests that make sense there.
game: deps
	cmake -S . -B $(GAME_BUILD) -DKIVAMOT_TARGET_TYPE=Game $(CMAKE_ARGS)
	cmake --build $(GAME_BUILD) -j $(JOBS)
	ctest --test-dir $(GAME_BUILD) --output-on-failure -j $(JOBS)

# The threading suites again under ThreadSanitizer.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DKIVAMOT_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target tsan_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSAN_BUILD) -L tsan --output-on-failure -j $(JOBS)

# --- Sanitizer checks and fuzzing -------------------------------------------------------------------
# One clang tree serves both: every library and test built with AddressSanitizer + UndefinedBehavior-
# Sanitizer and libFuzzer's coverage hooks, so the fuzzers and the check suites share the engine,
# plugin, SDK and capture application objects instead of building them twice.
ASAN_BUILD   ?= build-asan
FUZZ_SECONDS ?= 60
# Only from the command line: a shell's own SECONDS (time since it started) must not set the run time.
ifneq ($(origin SECONDS),command line)
SECONDS = $(FUZZ_SECONDS)
endif
ASAN_CMAKE := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIVAMOT_SANITIZE=address,undefined \
              -DKIVAMOT_BUILD_FUZZERS=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" \
              -DCMAKE_C_FLAGS=-fno-sanitize-recover=undefined
export ASAN_OPTIONS  ?= detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CMAKE) $(CMAKE_ARGS)

# The unit and end-to-end suites under ASan+UBSan, then the threading suites under TSan (`make tsan`).
check: deps
	$(MAKE) check-asan
	$(MAKE) tsan

check-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz-build: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzzers

# Every libFuzzer program (kivamot_add_fuzzer in Tests/fuzz) for SECONDS each (FUZZ_SECONDS works as
# well). Seeds come from Tests/fuzz/corpus/<name>; new inputs go to $(ASAN_BUILD)/corpus/<name> and a
# crashing input to $(ASAN_BUILD)/artifacts/<name>/.
fuzz: fuzz-build
	@for f in $(ASAN_BUILD)/bin/fuzz_*; do \
	  name=$$(basename $$f); seeds=""; \
	  [ -d Tests/fuzz/corpus/$$name ] && seeds=Tests/fuzz/corpus/$$name; \
	  mkdir -p $(ASAN_BUILD)/corpus/$$name $(ASAN_BUILD)/artifacts/$$name; \
	  echo "== $$name for $(SECONDS) s"; \
	  $$f -max_total_time=$(SECONDS) -print_final_stats=1 -artifact_prefix=$(ASAN_BUILD)/artifacts/$$name/ \
	    $(ASAN_BUILD)/corpus/$$name $$seeds || exit 1; \
	done
# --- end of sanitizer checks and fuzzing -------------------------------------------------------------

# Every benchmark, a stream-rate sweep, then one table of figures against baselines from the same run
# (docs/performance.md says how to read it).
bench: deps
	$(MAKE) build
	python3 Benchmarks/kivamot_bench.py --build $(BUILD)

# ---- soak: fault soak under AddressSanitizer + UndefinedBehaviorSanitizer (docs/reliability.md) ----
# The host and the capture application in a build tree of their own; Tools/soak/kivamot_soak.py runs
# them for MINUTES with restarts, port changes and injected faults, prints a summary and fails on a
# crash, a sanitizer report or a reconnect slower than one second. Unoptimised: it builds in about half
# the time, and 120 Hz with four characters is light work even so.
SOAK_BUILD ?= build-soak
MINUTES    ?= 10
soak: deps
	cmake -S . -B $(SOAK_BUILD) -DKIVAMOT_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target kivamot
	python3 Tools/soak/kivamot_soak.py --build $(SOAK_BUILD) --minutes $(MINUTES)
# ---- end of soak ----

# Builds what the demo needs (on a fresh machine after the set-up) and runs it: the capture
# application plays the CMU walk, the host drives the mannequin and RobotExpressive.glb, and out/
# receives one BVH per character, the contact sheet and the diagnostic report.
DEMO_OUT ?= out
demo: deps
	$(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target kivamot
	$(BUILD)/bin/kivamot demo --out $(DEMO_OUT)

clean:
.PHONY: deps configure build test game tsan check check-asan fuzz fuzz-build bench demo clean soak
