BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra cache settings for cmake, e.g. CMAKE_ARGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
CMAKE_ARGS ?=

.PHONY: all deps configure build test test-asan bench run demo screenshots fuzz install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a tree of its own. Leaks are not counted: the toolkit keeps some of its
# own until the process ends. The desktop tests, which time a window
# manager, are left to make test.
ASAN_DIR ?= build-asan
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAILVANE_SANITIZE=ON \
		$(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE desktop

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

run: build
	$(BUILD_DIR)/app/mailvane

# DEMO_MESSAGES=5000 serves a larger mailbox; DEMO_DELAY_MS=10 puts a delaying
# proxy (bench/peers/latency-proxy.py) between Mailvane and the server.
DEMO_MESSAGES ?=
DEMO_DELAY_MS ?=
demo: build
	DEMO_DELAY_MS=$(DEMO_DELAY_MS) scripts/demo $(BUILD_DIR) $(DEMO_MESSAGES)

# Installs under PREFIX, into DESTDIR when given (for packaging).
PREFIX ?= /usr/local
DESTDIR ?=
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package, mailvane_VERSION_ARCH.deb, from a release build of its own.
PACKAGE_DIR ?= build-package
package: deps
	@cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DMAILVANE_TESTS=OFF >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	@ls $(PACKAGE_DIR)/*.deb

screenshots: build
	QT_QPA_PLATFORM=offscreen LANGUAGE=en $(BUILD_DIR)/tools/mailvane-screenshots $(BUILD_DIR)/screenshots
	QT_QPA_PLATFORM=offscreen LANGUAGE=de LANG=de_DE.UTF-8 $(BUILD_DIR)/tools/mailvane-screenshots \
		$(BUILD_DIR)/screenshots/de

# Each fuzz target for FUZZ_SECONDS, its corpus kept in build-fuzz/corpus.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = ParseList ParseHeaders MessagePreview Password ReadResponse ImapResponse HelpFile
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAILVANE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p build-fuzz/corpus/HelpFile && cp "build-fuzz/app/Mailvane Help.chm" build-fuzz/corpus/HelpFile/built.chm
	@for t in $(FUZZ_TARGETS); do mkdir -p build-fuzz/corpus/$$t build-fuzz/findings; \
		echo "== $$t"; \
		if build-fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=262144 \
			-print_final_stats=1 -artifact_prefix=build-fuzz/findings/$$t- \
			build-fuzz/corpus/$$t >build-fuzz/$$t.log 2>&1; \
		then grep -E '^Done|number_of_executed_units' build-fuzz/$$t.log; \
		else grep -E 'ERROR|SUMMARY|#[0-9]+ ' build-fuzz/$$t.log | head -20; exit 1; fi; \
	done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) build-fuzz $(PACKAGE_DIR)
