# The two commands of the README: `make run` and `make test`. Everything builds into build/.
# `make pictures` remakes the README's pictures of the screens from the demo game.
BUILD := build
ASAN := $(BUILD)/asan
GENERATOR := -G Ninja

.PHONY: run test pictures deps-run deps-test deps-bench build build-run asan bench clean

# Running needs only the compiler, CMake, SDL2 and libpng: no test tools, no GoogleTest.
run: build-run
	$(BUILD)/make_demo $(BUILD)/demo
	cd $(BUILD)/demo && ../quartermaster

test: build asan
	cd $(BUILD) && ctest --output-on-failure -j4
	cd $(ASAN) && ctest --output-on-failure -j4

deps-run:
	@sh tools/install-deps.sh run

deps-test:
	@sh tools/install-deps.sh test

build-run: deps-run
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD)

build: deps-test
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	cmake --build $(BUILD)

# The sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) runs the same tests.
asan: deps-test
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_WINDOW_TESTS=OFF
	cmake --build $(ASAN)

# The screens as the replay tool draws them from a fresh demo game, and the whole font.
# The demo game sits in a directory of our own name, so the pictures show no checkout's path.
PICTURES_DEMO := /tmp/quartermaster-pictures/pirates

pictures: build-run
	rm -rf /tmp/quartermaster-pictures && mkdir -p /tmp/quartermaster-pictures
	$(BUILD)/make_demo $(PICTURES_DEMO)
	cd docs && ../$(BUILD)/replay --dir $(PICTURES_DEMO) pictures.script
	$(BUILD)/font_sheet docs/font.png

# The editor beside the least SDL program, on one display (its own Xvfb when there is none);
# then the polling cycle's own cost inside the process. It reports and fails nothing.
bench: deps-bench build-run
	$(BUILD)/bench
	$(BUILD)/bench_cycle 3

deps-bench:
	@sh tools/install-deps.sh bench

clean:
	rm -rf $(BUILD)
