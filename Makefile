# The two everyday commands: `make run` and `make test`.
.PHONY: setup configure build test run release bench clean

# One compile a core, but no more than one for each 2.5 GB of memory (a large batch peaks at about
# 2.4 GB) and never fewer than two where there are two cores: a many-core machine with little memory
# would otherwise run out of it in the build.
JOBS ?= $(shell cores=$$(nproc); fit=$$(awk '/^MemTotal:/ { print int($$2 / 2621440) }' /proc/meminfo); \
  floor=$$(( cores < 2 ? cores : 2 )); jobs=$$(( fit < cores ? fit : cores )); echo $$(( jobs < floor ? floor : jobs )))
# The acceptance cases spend about half their time waiting on the screen (a still frame, the pauses
# between a person's keys), so two of them leave a core idle: one test more than the cores fills it.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))

setup:
	@bash scripts/setup.sh

configure: setup
	@echo "== Configuring the debug build with sanitizers (build/)"
	@cmake --preset dev >/dev/null

build: configure
	@echo "== Building with $(JOBS) jobs: [done/total] steps"
	@cmake --build --preset dev -j $(JOBS)

test: build
	@echo "== Running the tests, one process a GoogleTest suite, $(TEST_JOBS) at a time"
	@ctest --preset dev -j $(TEST_JOBS)

release: setup
	@echo "== Configuring the release build (build-release/)"
	@cmake --preset release >/dev/null
	@echo "== Building with $(JOBS) jobs: [done/total] steps"
	@cmake --build --preset release -j $(JOBS)

bench: release
	@bash scripts/bench.sh

# Only the four programs, not the tests; the build's output goes to a log, shown when it fails.
run: setup
	@echo "== Configuring the release build (build-release/)"
	@cmake --preset release >/dev/null
	@echo "== Building the application and the three engines with $(JOBS) jobs (log: build-release/programs.log)"
	@cmake --build --preset release -j $(JOBS) --target zelvora_programs > build-release/programs.log 2>&1 \
	  || { tail -n 40 build-release/programs.log; exit 1; }
	@echo "== Starting build-release/bin/Zelvora"
	@bash scripts/run.sh build-release/bin

clean:
	@rm -rf build build-release
