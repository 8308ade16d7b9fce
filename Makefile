# The two commands of the README: `make run` and `make test`. Everything builds into build/.
# `make pictures` remakes the README's pictures of the screens from the demo game.
BUILD := build
ASAN := $(BUILD)/asan
GENERATOR := -G Ninja

.PHONY: run test pictures deps-run deps-test deps-bench build build-run asan bench clean fuzz fuzz-coverage \
	deb
.PHONY: web web-serve bench-web web-picture deps-web

# Running needs only the compiler, CMake, SDL2 and libpng: no test tools, no GoogleTest. It
# builds only the editor and the demo's generator. QM_INSTALL=no: check the packages, install
# nothing.
run: deps-run
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) --target quartermaster make_demo
	$(BUILD)/make_demo --force $(BUILD)/demo
	cd $(BUILD)/demo && ../quartermaster

test: build asan web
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

# The editor as a web page in build/web/: index.html with its .js and .wasm, and the one-file
# quartermaster.html. Debian's emscripten finds its own JavaScript packages through NODE_PATH.
WEB := $(BUILD)/web
WEB_PORT ?= 8000
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

# Built for size: a visitor waits for the transfer, and the program is never busy for long.
web: deps-web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(BUILD)/web-cmake $(GENERATOR) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DQM_WEB_OUTPUT=$(CURDIR)/$(WEB)
	$(EMSCRIPTEN_ENV) cmake --build $(BUILD)/web-cmake

# The page is static files: any web server will do. This one listens on this machine only.
web-serve: web
	@echo "The editor's page: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB) $(WEB_PORT)

# The screens as the replay tool draws them from a fresh demo game, and the whole font.
# The demo game sits in a directory of our own name, so the pictures show no checkout's path.
PICTURES_DEMO := /tmp/quartermaster-pictures/pirates

pictures: build-run
	rm -rf /tmp/quartermaster-pictures && mkdir -p /tmp/quartermaster-pictures
	$(BUILD)/make_demo $(PICTURES_DEMO)
	cd docs && ../$(BUILD)/replay --dir $(PICTURES_DEMO) pictures.script
	$(BUILD)/font_sheet docs/font.png

# The whole-program fuzzer (clang's libFuzzer, ASan, UBSan), from the checked-in seeds and the
# corpus it grew before. FUZZ_SECONDS of fuzzing in each of FUZZ_JOBS parallel jobs; a finding
# is kept in build/fuzzer/findings/ and makes the target fail.
FUZZ := $(BUILD)/fuzzer
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
FUZZ_FLAGS := -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=14000 -timeout=30 \
	-rss_limit_mb=4096 -artifact_prefix=findings/

fuzz:
	@sh tools/install-deps.sh fuzz
	cmake -S . -B $(FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON
	cmake --build $(FUZZ) --target qm_fuzz
	mkdir -p $(FUZZ)/corpus $(FUZZ)/findings
	cd $(FUZZ) && if [ $(FUZZ_JOBS) -gt 1 ]; then \
	  ./qm_fuzz $(FUZZ_FLAGS) -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) corpus $(CURDIR)/fuzz/corpus; \
	  status=$$?; tail -n 6 fuzz-*.log; exit $$status; \
	else ./qm_fuzz $(FUZZ_FLAGS) corpus $(CURDIR)/fuzz/corpus; fi

# Line coverage of src/ from one run over the seeds and the grown corpus.
fuzz-coverage:
	@sh tools/install-deps.sh fuzz
	cmake -S . -B $(BUILD)/fuzzer-coverage $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON -DQM_FUZZ_COVERAGE=ON
	cmake --build $(BUILD)/fuzzer-coverage --target qm_fuzz
	mkdir -p $(FUZZ)/corpus
	cd $(BUILD)/fuzzer-coverage && rm -f run.profraw && \
	  LLVM_PROFILE_FILE=run.profraw ./qm_fuzz -runs=0 $(CURDIR)/$(FUZZ)/corpus $(CURDIR)/fuzz/corpus && \
	  llvm-profdata merge -o run.profdata run.profraw && \
	  llvm-cov report ./qm_fuzz -instr-profile=run.profdata $(CURDIR)/src

# The editor beside the least SDL program, on one display (its own Xvfb when there is none);
# then the polling cycle's own cost inside the process; then the command lines on a saved
# game beside xxd. It reports and fails nothing.
bench: deps-bench build-run
	$(BUILD)/bench
	$(BUILD)/bench_cycle 3
	$(BUILD)/bench_commands

deps-bench:
	@sh tools/install-deps.sh bench

deps-web:
	@sh tools/install-deps.sh web

# The Debian package build/quartermaster_VERSION_ARCH.deb, from a release build of its own with
# Debian's build flags (all of its hardening), made by CPack from the install rules.
DEB := $(BUILD)/deb
deb:
	@sh tools/install-deps.sh deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(DEB) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB)
	cd $(DEB) && cpack -B $(CURDIR)/$(DEB)
	cp $(DEB)/quartermaster_*.deb $(BUILD)/
	@ls $(BUILD)/quartermaster_*.deb
# The README's picture of the web page with the demo game loaded, from headless chromium.
web-picture: web build-run
	/usr/bin/python3 tools/web_picture.py docs/web-page.png $(WEB) $(BUILD)

# The web page beside the least emscripten page, in chromium, firefox-esr and WebKit; it reports
# only.
bench-web: web build-run
	/usr/bin/python3 tools/bench/web/web_bench.py $(WEB) $(BUILD)/web-cmake/floor $(BUILD)

clean:
	rm -rf $(BUILD)
