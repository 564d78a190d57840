# Everyday entry points. `make run` builds the release engine and starts it on
# this terminal; `make test` builds everything and runs every test; `make play`
# starts a game for a person.
BUILD_DIR ?= build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Sanitizer reports with a stack, and the first one fails the test.
SANITIZER_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Extra CMake arguments for every build, e.g. CMAKE_ARGS=-DQUARN_WERROR=ON.
CMAKE_ARGS ?=
# Sanitizer and fuzz builds keep their assertions (RelWithDebInfo would
# define NDEBUG): the full checks of the incremental state run there.
CHECKED_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"

.PHONY: run play build test asan tsan fuzz soak bench windows windows-test package install format format-check clean

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@exec $(BUILD_DIR)/pbrain-quarn

# A game for a person on this terminal; PLAY_OPTIONS="--size 9 --first quarn".
play: build
	@exec $(BUILD_DIR)/pbrain-quarn play $(PLAY_OPTIONS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

asan:
	cmake -S . -B build/asan $(CHECKED_FLAGS) -DQUARN_SANITIZE=address,undefined -DQUARN_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build/asan -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir build/asan --output-on-failure

tsan:
	cmake -S . -B build/tsan $(CHECKED_FLAGS) -DQUARN_SANITIZE=thread -DQUARN_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build/tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure

# libFuzzer over the command loop for FUZZ_SECONDS (clang, ASan + UBSan);
# new inputs stay in build/fuzz/fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ $(CHECKED_FLAGS) -DQUARN_BUILD_FUZZ=ON -DQUARN_BUILD_BENCH=OFF -DQUARN_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_ARGS)
	cmake --build build/fuzz -j $(JOBS) --target quarn_fuzz
	$(SANITIZER_ENV) ctest --test-dir build/fuzz -R '^fuzz$$' --output-on-failure

# Self-play soak of the release engine: SOAK_GAMES games (see the README).
SOAK_GAMES ?= 100
soak: build
	$(BUILD_DIR)/tools/soak/quarn_soak --games $(SOAK_GAMES) --engine $(BUILD_DIR)/pbrain-quarn

bench: build
	$(BUILD_DIR)/bench/quarn_bench

# Windows: pbrain-quarn.exe and pbrain-quarn-fixed.exe, cross-compiled with
# MinGW-w64 and statically linked, in build/windows.
WINDOWS_DIR ?= build/windows
# A tournament takes at most 8 MB; a larger file fails the build.
WINDOWS_MAX_BYTES = 8000000
windows:
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	@for f in $(WINDOWS_DIR)/pbrain-quarn.exe $(WINDOWS_DIR)/pbrain-quarn-fixed.exe \
	          $(WINDOWS_DIR)/pbrain-quarn-strong.exe; do \
	    size=$$(stat -c %s $$f); echo "$$f: $$size bytes"; \
	    if [ $$size -gt $(WINDOWS_MAX_BYTES) ]; then echo "$$f is over $(WINDOWS_MAX_BYTES) bytes"; exit 1; fi; \
	done

# The protocol tests (bench signatures included) and the frozen record of
# this machine's build, run against the Windows executables under Wine, in a
# Wine prefix of its own (made on the first run, which takes some seconds).
# One wineserver serves the whole run (one that ends between
# two engines' starts makes the second fail), and its helper processes start
# before the tests, so that they hold none of the tests' pipes open.
# Under Wine a process now and then dies while loading, before the program's
# own code runs (seen once in CI: an engine that closed its output at once, on
# a start that passed in every rerun). A failed test therefore runs once more;
# a real fault fails both runs, and the native release, sanitizer and TSan
# stages run the same tests without a retry.
WINE ?= $(shell command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER ?= $(shell command -v wineserver || echo /usr/lib/wine/wineserver)
WINE_ENV = WINEPREFIX=$(CURDIR)/build/wineprefix WINEDEBUG=-all
windows-test: build windows
	$(WINE_ENV) $(WINE) wineboot --init >/dev/null 2>&1 || true
	$(WINE_ENV) $(WINESERVER) -w
	$(WINE_ENV) $(WINESERVER) -p
	$(WINE_ENV) $(WINE) wineboot </dev/null >/dev/null 2>&1 || true
	$(WINE_ENV) QUARN_ENGINE="$(WINE) $(CURDIR)/$(WINDOWS_DIR)/pbrain-quarn.exe" \
	    QUARN_FIXED_ENGINE="$(WINE) $(CURDIR)/$(WINDOWS_DIR)/pbrain-quarn-fixed.exe" \
	    QUARN_STRONG_ENGINE="$(WINE) $(CURDIR)/$(WINDOWS_DIR)/pbrain-quarn-strong.exe" \
	    ctest --test-dir $(BUILD_DIR) -R '^(protocol|record)$$' --output-on-failure \
	        --repeat until-pass:2; \
	status=$$?; $(WINE_ENV) $(WINESERVER) -k; exit $$status

# The zip a tournament takes: build/windows/quarn-<version>-windows-x64.zip.
package: windows
	cmake --build $(WINDOWS_DIR) --target quarn_zip

# Installs the release programs into PREFIX/bin.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Every C++ source of the project, wherever it lives (build trees aside).
FORMAT_FILES = $(shell find . \( -path './build*' -o -path './.git' \) -prune -o \
                 \( -name '*.cpp' -o -name '*.h' \) -print)

format:
	clang-format -i $(FORMAT_FILES)

# Fails on any file that clang-format would change.
format-check:
	clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf build
