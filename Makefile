BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra cache settings for cmake, e.g. CMAKE_ARGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
CMAKE_ARGS ?=

.PHONY: all deps configure build test bench run demo screenshots clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

run: build
	$(BUILD_DIR)/app/mailvane

demo: build
	scripts/demo $(BUILD_DIR)

screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/app/mailvane-screenshots $(BUILD_DIR)/screenshots

clean:
	rm -rf $(BUILD_DIR)
