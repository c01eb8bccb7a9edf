# Quibblo: `make run` plays, `make test` runs every test. Both install what is missing first.
BUILD ?= build
RELEASE ?= build-release
WEB ?= build-web
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test web web-test serve bench performance package assets docs clean monkey

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DQUIBBLO_SANITIZE=ON $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The build carries the sanitizers; the window's system libraries keep some memory to the end,
# which is theirs to free, not the game's.
run: build
	ASAN_OPTIONS=detect_leaks=0 $(BUILD)/quibblo $(ARGS)

# Tests treat warnings as errors, as CI does.
test: deps configure
	cmake -S . -B $(BUILD) -DQUIBBLO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

# The browser version in $(WEB)/: the libraries are built once from Debian's sources (in $(WEB)/deps).
web: build
	JOBS=$(JOBS) scripts/build-web $(WEB) $(BUILD)

# Plays the browser version in Debian's Chromium.
web-test: web
	scripts/test-web $(WEB)

serve: web
	node web/serve.mjs $(WEB) 8080

# Random play beyond the slices of `make test`: make monkey EVENTS=1000000 SEED=7
EVENTS ?= 1000000
SEED ?= $(shell date +%s)
monkey: build
	$(BUILD)/tests/monkey/monkey --seed $(SEED) --events $(EVENTS) --report $(BUILD)/robustness/monkey-make.txt

# docs/robustness.md from the figures of the last `make test` (and `make bench` for the long play).
robustness:
	scripts/robustness-report $(BUILD) $(RELEASE)

# Benchmarks need a build without sanitizers.
bench: deps
	@scripts/install-deps --bench
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIBBLO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE) -j $(JOBS)
	bench/run $(RELEASE)

# The benchmarks written up: docs/performance.md and its chart docs/frame-times.svg.
performance: bench
	bench/make-report $(RELEASE) docs

# The Debian package of a release build: $(RELEASE)/quibblo_<version>_<arch>.deb.
package: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIBBLO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && cpack -G DEB

# Regenerates the committed sounds (voices, music, effects).
assets:
	@scripts/install-deps --assets
	tools/make-sounds

docs: build
	scripts/render-screens $(BUILD)/quibblo docs
	$(BUILD)/quibblo --audit-rates 1000000 --seed 1 --chart docs/rates-audit.svg >/dev/null

clean:
	rm -rf $(BUILD) $(RELEASE) $(WEB)
