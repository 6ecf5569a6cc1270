# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
PLAY_ARGS ?=

.PHONY: setup build play test bench asan web format clean

setup:
	@./scripts/setup

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: build
	@./scripts/play $(PLAY_ARGS)

test: build
	@ctest --preset default

bench: build
	@./scripts/setup --bench
	@./build/default/bench/blockhop_bench
	@rm -rf build/bench-clip
	@./build/default/app/blockhop --headless --autoplay --seed 3 --data-dir build/bench-clip/data \
		--clip-frames build/bench-clip/frames >/dev/null
	@./build/default/bench/blockhop_gif_bench build/bench-clip/frames build/bench-clip/out

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

# The browser build (build/web): its libraries from Debian's sources first (cached), then the page.
web:
	@./scripts/setup --web
	@JOBS=$(JOBS) ./scripts/build-web-deps
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

format:
	@find app game platform tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf build
