# The two set-up commands of the README:
#   make run    installs what is missing, builds the program, and starts it
#   make test   installs what is missing, builds, and runs every test
# Also: make server (builds and starts the dedicated server), make build,
# make bench, make clean (removes every build tree).
# Options: SANITIZE=1 (address + undefined), TSAN=1 (threads), BUILD_TYPE=Debug|Release|RelWithDebInfo,
# JOBS=N (parallel jobs, also for the second tree of the determinism check), ARGS="..." (for run and server)
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= 0
TSAN ?= 0
JOBS ?= $(shell nproc)
# The program `make run` builds and starts.
RUN_PROGRAM = korvane

# The build runs make inside make: without this every step of it prints
# "Entering/Leaving directory" lines.
MAKEFLAGS += --no-print-directory

ifeq ($(SANITIZE),1)
  BUILD_DIR ?= build-asan
  CMAKE_FLAGS += -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
else ifeq ($(TSAN),1)
  BUILD_DIR ?= build-tsan
  CMAKE_FLAGS += -DKORVANE_TSAN=ON -DKORVANE_BENCH=OFF
else
  BUILD_DIR ?= build
endif

.PHONY: deps configure build test run server bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) > $(BUILD_DIR).configure.log 2>&1 || (cat $(BUILD_DIR).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR) $(JOBS)

# Builds only what the program needs, not every test and benchmark, then
# starts it with ARGS.
define start_program
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(1)
	@$(BUILD_DIR)/bin/$(1) $(ARGS)
endef

run: configure
	$(call start_program,$(RUN_PROGRAM))

server: configure
	$(call start_program,server)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD_DIR)

# Every build tree: the ones of each option, the determinism check's
# second tree and a BUILD_DIR of the caller's choice.
clean:
	rm -rf $(wildcard build*/) $(BUILD_DIR) $(BUILD_DIR).configure.log *.configure.log
