# Two entry points for a newcomer: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build play test bench format format-check clean web-deps web web-serve web-test

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DTOWERBALL_WERROR=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone: the tests and benchmarks are left for `make test` and `make bench`.
play: configure
	@echo "Building the game (the first build takes a few minutes; the window opens when it is done)..."
	cmake --build $(BUILD_DIR) -j $(JOBS) --target towerball
	./$(BUILD_DIR)/towerball $(ARGS)

test: build format-check
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD_DIR)/towerball_bench

# The web build: a static site in build-web/site, played in a browser (see the README).
web-deps:
	./scripts/install-web-deps

web: web-deps
	JOBS=$(JOBS) ./scripts/web/build

web-serve: web
	./scripts/web/serve.py

web-test: web
	./scripts/web/test

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	git ls-files '*.h' '*.cpp' | xargs -r clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD_DIR) build-web
