# Two commands set everything up on a fresh Debian 12 machine:
#   make run    install what is missing, build, pack the sample data, start the game
#   make test   install what is missing, build, run every test (also under sanitizers)

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
# Tests at once in the release suite: its end-to-end runs mostly wait for the
# game's update steps, so twice as many as cores keep the cores busy (on two
# cores they take 3.3 instead of 6 minutes).
TEST_JOBS  ?= $(shell expr $(JOBS) \* 2)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_ARGS ?=
WERROR     ?= $(if $(CI),ON,OFF)
# Seconds per fuzz target in `make fuzz-long`.
FUZZ_LONG_SECONDS ?= 600

PACKAGES := build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev libomp-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libfreetype-dev libfontconfig-dev \
	libstb-dev libpng-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev \
	libpugixml-dev libpixman-1-dev libopenal-dev fonts-liberation fonts-dejavu-core xvfb xauth \
	libx11-dev libxrandr-dev evilwm clang-format-16 clang-tidy-14 \
	python3 librsvg2-bin fonts-lobster fonts-quicksand fonts-liberation2 fluidsynth \
	timgm6mb-soundfont ffmpeg sound-theme-freedesktop libtinygltf-dev \
	libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri lld

.PHONY: all run test deps build lint unit-test sanitize-test fuzz-test fuzz-long bench level-soak screenshots \
	pipeline-pictures world-pictures audio-check clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DZELVO_WERROR=$(WERROR) -DZELVO_BENCHMARKS=ON $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cmake --build $(BUILD) --target rundir
	cd $(BUILD)/run && ./brevlund

# The form of every C++ file (tools/format-all.sh puts it right), every
# README read as Markdown with its links and pictures found, the module
# layers, the singletons kept out of leaf classes, and the clang-tidy checks
# of the whole tree (read from the build's compile commands).
lint: deps $(BUILD)/build.ninja
	tools/checks/format.sh .
	tools/checks/readmes.sh .
	tools/checks/layering.sh .
	tools/checks/leaf-singletons.sh .
	tools/checks/bare-release.sh .
	tools/checks/tidy.sh . $(BUILD) $(JOBS)

unit-test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# The sanitizer build: clang with the address and undefined-behaviour
# sanitizers. It makes the unit test programs (no program, content or
# end-to-end tests, which the release build runs) and the fuzz targets, which
# share its libraries. Warnings stop the release build; here they are shown.
sanitize-test: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=ON -DZELVO_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS) --target unit_tests fuzzers
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan-suppressions.txt \
		ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -L unit

# Each fuzz target (clang, libFuzzer) after its kept crash inputs: a fixed
# number of runs from a fixed seed over its seeds and kept inputs (about two
# and a half minutes on two cores); `make test` runs the targets of its
# sanitizer build.
fuzz-test: deps
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_JOBS=$(JOBS) fuzz/run.sh fixed

# Random fuzzing for a developer: each target for FUZZ_LONG_SECONDS (ten
# minutes), JOBS of them at a time; what it finds becomes a kept input
# (fuzz/README.md).
fuzz-long: deps
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_JOBS=$(JOBS) fuzz/run.sh $(FUZZ_LONG_SECONDS)

test: lint unit-test sanitize-test fuzz-test
test: FUZZ_BUILD = $(SAN_BUILD)

bench: build
	cmake --build $(BUILD) --target benchmarks

# Ten minutes of a level's game time played fast, its memory sampled every
# game minute (LEVEL=Level6 picks the level; Level1 without it).
level-soak: build
	cmake --build $(BUILD) --target level_benchmark
	ZELVO_BENCH_LEVEL=$(LEVEL) $(BUILD)/benchmarks/level_benchmark --benchmark_filter=LevelTenMinutes

# The README's pictures: the main menu from the real program on a virtual
# display (Xvfb), two seconds after the menu came up; the screens it leads
# to from the program run headless, clicked open by its event script.
screenshots: build
	cmake --build $(BUILD) --target rundir
	tools/content/run_on_display.sh $(BUILD) 2 docs/main-menu.png
	tools/content/screen_pictures.sh $(BUILD) docs

# render3d/README.md's pictures of the render pipeline, drawn by its golden
# tests: the shadowed scene, water, deferred lights, HDR and a post effect.
pipeline-pictures: build
	tools/content/pipeline_pictures.sh $(BUILD) docs/render3d

# The README's pictures of the 3D world (the test world at dusk, the lake,
# the ice, the sky through the day, the walking worker, the village road,
# the trees, the valley), drawn by their golden tests and copied into
# docs/world only when every one passed.
world-pictures: build
	tools/content/world_pictures.sh $(BUILD) docs/world

# The program is heard: on a virtual display (Xvfb), its audio output,
# written to a file by SDL's "disk" driver from the start (the intro's
# jingle) until 20 seconds into the main menu (its music), is not silence.
audio-check: build
	cmake --build $(BUILD) --target rundir
	rm -f $(BUILD)/audio-check.raw
	SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$(abspath $(BUILD))/audio-check.raw \
		tools/content/run_on_display.sh $(BUILD) 20
	tools/content/check_not_silent.py $(BUILD)/audio-check.raw f32

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
