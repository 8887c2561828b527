# make run  - installs missing packages, builds (Release) and starts the suite
# make test - installs missing packages, builds (Debug, sanitizers) and runs every test
# make golden - builds (Debug) and writes every golden output again (tools/golden-replay)

JOBS ?= $(shell nproc)

.PHONY: run test golden deps build build-debug bench clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

build-debug: deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCHMARKS=OFF
	cmake --build build/debug -j $(JOBS)

run: build
	build/dist/velmorastart

test: build-debug
	cd build/debug && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  ctest --output-on-failure -j $(JOBS)

golden: build-debug
	tools/golden-replay

bench: build
	build/bench/velmora_bench
	build/bench/velmora_netfiles_bench --benchmark_filter='1000Routers'

clean:
	rm -rf build
