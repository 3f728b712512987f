# The two everyday commands: `make run` and `make test`.
.PHONY: setup configure build test run release bench clean

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset dev >/dev/null

build: configure
	@cmake --build --preset dev -j $(JOBS)

test: build
	@ctest --preset dev -j $(JOBS)

release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

bench: release
	@bash scripts/bench.sh

run: release
	@bash scripts/run.sh build-release/bin

clean:
	@rm -rf build build-release
