# The two commands a new user types: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_ARGS ?=
export CMAKE_ARGS
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run format format-check clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: deps format-check build
	@./tools/run-tests.sh $(BUILD)

run: build
	@./tools/run-app.sh $(BUILD)

format:
	@./tools/format.sh fix

format-check: deps
	@./tools/format.sh check

clean:
	rm -rf $(BUILD)
