# Front door. `make test` sets up a fresh Debian 12 machine by itself; `make build` only builds.
BUILD      ?= build
GAME_BUILD ?= build-game
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= 2
CMAKE_ARGS ?=

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := cmake make g++ clang lld libclang-rt-14-dev libgtest-dev libgmock-dev \
                libbenchmark-dev libboost-dev nodejs libtinygltf-dev libpng-dev \
                chromium fonts-noto-color-emoji

.PHONY: deps configure build test game tsan fuzz bench demo clean soak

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
	cmake -S . -B $(TSAN_BUILD) -DKIVAMOT_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target tsan_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSAN_BUILD) -L tsan --output-on-failure -j $(JOBS)

# Every libFuzzer program (kivamot_add_fuzzer in Tests/fuzz) for FUZZ_SECONDS each, under the address
# sanitizer. Seeds come from Tests/fuzz/corpus/<name>; new inputs go to $(FUZZ_BUILD)/corpus/<name> and
# a crashing input to $(FUZZ_BUILD)/artifacts/<name>/.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIVAMOT_BUILD_FUZZERS=ON \
	  -DKIVAMOT_SANITIZE=address -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ_BUILD)/bin/fuzz_*; do \
	  name=$$(basename $$f); seeds=""; \
	  [ -d Tests/fuzz/corpus/$$name ] && seeds=Tests/fuzz/corpus/$$name; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/artifacts/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name/ \
	    $(FUZZ_BUILD)/corpus/$$name $$seeds || exit 1; \
	done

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
	rm -rf $(BUILD) $(GAME_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(SOAK_BUILD)
