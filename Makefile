# The two commands of the README: `make play` and `make test`. Both set up what is missing.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test build bootstrap bench format clean soak

bootstrap:
	@./scripts/bootstrap.sh

build: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

play: build
	@./scripts/play.sh $(BUILD)

# The progress store under thousands of random kills, then its fault tests (KILLS=N for more).
KILLS ?= 3000
soak: build
	@FISHCATCH_KILLS=$(KILLS) $(BUILD)/test_store --gtest_filter='StoreKill.*:StoreFaults.*:TwoCopiesOfTheGame.*'

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@find platform app content run track collection screens audio economy services tests bench \
	  -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) build-asan
