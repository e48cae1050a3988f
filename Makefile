# The two set-up commands of the README:
#   make run    installs what is missing, builds, and starts the program
#   make test   installs what is missing, builds, and runs every test
# Options: SANITIZE=1 (address + undefined), TSAN=1 (threads), BUILD_TYPE=Debug|Release|RelWithDebInfo
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= 0
TSAN ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
  BUILD_DIR ?= build-asan
  CMAKE_FLAGS += -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
else ifeq ($(TSAN),1)
  BUILD_DIR ?= build-tsan
  CMAKE_FLAGS += -DKORVANE_TSAN=ON -DKORVANE_BENCH=OFF
else
  BUILD_DIR ?= build
endif

.PHONY: deps configure build test run bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) > $(BUILD_DIR).configure.log 2>&1 || (cat $(BUILD_DIR).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR) $(JOBS)

run: build
	@$(BUILD_DIR)/bin/server $(ARGS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	rm -rf build build-asan build-tsan build-debug build-release *.configure.log
