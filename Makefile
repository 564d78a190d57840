# Everyday entry points. `make run` builds the release engine and starts it on
# this terminal; `make test` builds everything and runs every test.
BUILD_DIR ?= build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build test asan tsan bench clean

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@exec $(BUILD_DIR)/pbrain-quarn

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

asan:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_SANITIZE=address,undefined -DQUARN_BUILD_BENCH=OFF
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure

bench: build
	$(BUILD_DIR)/bench/quarn_bench

clean:
	rm -rf build
