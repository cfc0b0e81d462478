# The two commands a new user types: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# The project builds with Clang, which tools/install-deps.sh installs beside
# the system's GCC: its precompiled headers and LLVM's linker are what the
# build's times are measured with, and CI builds this configuration.
# CMAKE_ARGS comes last, so a compiler named there wins.
COMPILERS ?= -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
CMAKE_ARGS ?=
export CMAKE_ARGS
JOBS ?= $(shell nproc)

.PHONY: all deps configure build program test run format format-check clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(COMPILERS) $(CMAKE_ARGS) >/dev/null

# Everything: the program, its tests and the benchmarks.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# What the program needs and nothing else: the program, the app module, the
# native library and the assets and data they load.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target Kadenzo

test: deps format-check build
	@./tools/run-tests.sh $(BUILD)

run: program
	@./tools/run-app.sh $(BUILD)

format:
	@./tools/format.sh fix

format-check: deps
	@./tools/format.sh check

clean:
	rm -rf $(BUILD)
