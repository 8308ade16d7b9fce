# The two commands of the README: `make run` and `make test`. Everything builds into build/.
BUILD := build
ASAN := $(BUILD)/asan
GENERATOR := -G Ninja

.PHONY: run test deps build asan bench clean

run: build
	$(BUILD)/make_demo $(BUILD)/demo
	cd $(BUILD)/demo && ../quartermaster

test: build asan
	ctest --test-dir $(BUILD) --output-on-failure -j4
	ctest --test-dir $(ASAN) --output-on-failure -j4

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# The sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) runs the same tests.
asan: deps
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_WINDOW_TESTS=OFF
	cmake --build $(ASAN)

bench: build
	$(BUILD)/bench

clean:
	rm -rf $(BUILD)
