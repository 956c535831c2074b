# The two commands of the README: `make play` and `make test`. Both set up what is missing.
# `make web` and `make play-web` do the same for the browser (README, "In the browser").
BUILD ?= build
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
JOBS ?= $(shell ./scripts/cores.sh)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Warnings are errors for developers and CI: `make test` (and what it builds) turns them on;
# `make play` leaves the build's own default (off), so a new compiler never stops a player.
WERROR_FLAGS =
test: WERROR_FLAGS = -DFC_WERROR=ON
# Every folder of sources clang-format keeps.
FORMAT_DIRS = platform app content run track collection screens audio economy services tools \
  tests bench fuzz
FORMAT_FILES = find $(FORMAT_DIRS) \( -name '*.h' -o -name '*.cpp' \) -print0

.PHONY: play test build bootstrap bench fuzz format format-check clean soak web play-web web-test

bootstrap:
	@./scripts/bootstrap.sh

build: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(WERROR_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The browser tests too when the web site is built (they install Chromium then); one line when not.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ -f $(WEB_BUILD)/site/index.html ]; then ./scripts/web_test.sh $(WEB_BUILD)/site; \
	else echo "web tests: skipped (no $(WEB_BUILD)/site; make web builds it)"; fi

play: build
	@./scripts/play.sh $(BUILD)

# The game in the browser: Emscripten's build, the site in $(WEB_BUILD)/site, its size report.
web:
	@WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS) ./scripts/web_build.sh

# The site served on 127.0.0.1:$(WEB_PORT) (WEB_PORT=N for another), until Ctrl-C.
play-web: web
	@node scripts/web_serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The browser tests alone, on the site as built.
web-test:
	@./scripts/web_test.sh $(WEB_BUILD)/site

# The progress store under thousands of random kills, then its fault tests (KILLS=N for more).
KILLS ?= 3000
soak: build
	@FISHCATCH_KILLS=$(KILLS) $(BUILD)/test_store --gtest_filter='StoreKill.*:StoreFaults.*:TwoCopiesOfTheGame.*'

# The browser's first-frame benchmark too when the web site is built.
bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done
	@if [ -f $(WEB_BUILD)/site/index.html ]; then ./scripts/web_test.sh --bench $(WEB_BUILD)/site; fi

# The fuzz suite under ASan + UBSan (clang): `make fuzz FUZZ_SECONDS=N` fuzzes each target N s.
FUZZ_SECONDS ?= 20
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz.sh

format:
	@$(FORMAT_FILES) | xargs -0 clang-format -i

# Fails, naming each place, when a source differs from what `make format` would make of it.
format-check: bootstrap
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

clean:
	@rm -rf $(BUILD) build-asan build-fuzz $(WEB_BUILD) build-web-stand-in
