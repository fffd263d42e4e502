# The two commands of the README: `make run` and `make test`. Both install
# what is missing, then build.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
DATA ?=
# ccache hits across clones of the repository (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps web configure build program run serve test test-core test-fuzz test-web test-e2e test-desktop bench clean

all: build

deps:
	@tools/install-deps.sh

web: deps
	cd web && npm run build

# Ninja for a new build folder: it rebuilds an object only when its own
# command or inputs change, so adding a source file does not rebuild the rest.
configure: web
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-G Ninja) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program, for `make run`: tests and benchmarks are not needed.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora

# The desktop window when there is a display; otherwise (or when the window
# cannot start) the same program serves the page on 127.0.0.1.
run: program
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && $(BUILD)/host/velmora $(if $(DATA),--data $(DATA)); then exit 0; \
	else echo "Starting the browser preview instead (open the address below):"; \
	exec $(BUILD)/host/velmora serve $(if $(DATA),--data $(DATA)); fi

serve: program
	$(BUILD)/host/velmora serve $(if $(DATA),--data $(DATA))

test: build test-core test-fuzz test-web test-e2e test-desktop

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A few seconds per fuzz target; `tools/run-fuzz.sh 600` runs them longer.
test-fuzz: deps
	tools/run-fuzz.sh 5

test-web:
	cd web && npm test

test-e2e:
	@if [ -f e2e/package.json ]; then cd e2e && VELMORA_BIN=$(CURDIR)/$(BUILD)/host/velmora npm test; fi

test-desktop:
	@if [ -x tools/desktop-smoke.sh ]; then tools/desktop-smoke.sh $(BUILD)/host/velmora; fi


bench: build
	$(BUILD)/bench/velmora_bench

clean:
	rm -rf $(BUILD) build-fuzz web/dist
