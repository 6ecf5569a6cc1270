# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
PLAY_ARGS ?=

.PHONY: setup build play test bench asan tsan determinism fuzz web serve-web serve serve-redis web-test web-bench format format-check clean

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
	@./build/default/bench/blockhop_server_bench build/bench-server

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

# The suite under ThreadSanitizer: the game's workers (loading, sounds, the GIF export, uploads, the
# store's checkpointer) against its main thread.
tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

# The replay corpus played by the game built three more ways, each in a folder of its own: clang, Debug
# and -O3 -march=native (build/det-*), every replay to the hash the native build recorded.
determinism:
	@./scripts/setup --clang
	@JOBS=$(JOBS) ./scripts/determinism

# The replay decoder and the verifier under libFuzzer with the sanitizers, FUZZ_SECONDS (60) each, seeded
# from the replay corpus; what it finds is kept in build/fuzz-found/.
FUZZ_SECONDS ?= 60
fuzz:
	@./scripts/setup --clang
	@JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz

# The browser build (build/web): its libraries from Debian's sources first (cached), then the page.
web:
	@./scripts/setup --web
	@JOBS=$(JOBS) ./scripts/build-web-deps
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The browser build (`make web`) served on 127.0.0.1 for a person to play; WEB_PORT=N picks the port.
WEB_PORT ?= 8080
serve-web:
	@node web/serve.mjs --port $(WEB_PORT)

# The page and its online services from one blockhop-server on 127.0.0.1 (docs/server.md); the
# players, boards and runs are kept in build/serve-data. SERVE_PORT=N picks the port.
SERVE_PORT ?= 8080
serve: build web
	@./build/default/server/blockhop-server --data-dir build/serve-data --web build/web \
		--listen 127.0.0.1:$(SERVE_PORT)

# The same page and services from two blockhop-servers and two verifiers sharing one Redis
# (docs/scaling.md): the servers on SERVE_PORT and SERVE_PORT+1, Redis on SERVE_PORT+100 keeping its
# files in build/serve-redis.
serve-redis: build web
	@./scripts/serve-redis $(SERVE_PORT)

# The browser build played in headless Chromium, and its verifier playing the replay corpus in node and
# Chromium; pictures of the screens land in build/web-test/.
# (`make web` has installed what it needs: Emscripten, Chromium, Playwright.) The online test plays the
# page served by the desktop build's blockhop-server.
web-test: build web
	@node web/test/serve-test.mjs
	@node web/test/verifier.mjs
	@node web/test/save-sync.mjs
	@node web/test/run.mjs
	@node web/test/phone.mjs
	@node web/test/online.mjs

# The page's start as a phone's player waits for it: cold, warm, launched again and offline, at device
# pixel ratio 1 and 3, medians of WEB_BENCH_RUNS starts each, with the bytes of a warm reload.
WEB_BENCH_RUNS ?= 5
web-bench: web
	@node web/test/start-times.mjs --runs $(WEB_BENCH_RUNS)

SOURCES = find app game platform server tests bench -name '*.cpp' -o -name '*.h'
format:
	@$(SOURCES) | xargs clang-format -i

# Fails, naming the files, when a source is not formatted as `make format` would write it.
format-check:
	@$(SOURCES) | xargs clang-format --dry-run -Werror

clean:
	@rm -rf build
