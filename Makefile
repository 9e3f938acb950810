BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench fuzz clean install uninstall deb

deps:
	@scripts/install-deps

# TRACKER_WERROR=ON (CI sets it) turns warnings in the program's own sources
# into errors; left unset, the build folder keeps what it was configured with.
TRACKER_WERROR ?=

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(if $(TRACKER_WERROR),-DTRACKER_WERROR=$(TRACKER_WERROR))
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD)

# For the calling user, no root: see scripts/install-user.
install: build
	@scripts/install-user $(BUILD)

uninstall:
	@scripts/uninstall-user

# The Debian packages, built by Debian's tools from a copy of the tree and
# checked with lintian: $(BUILD)/deb/morvane-tracker_<version>_<arch>.deb (the
# window) and $(BUILD)/deb/morvane-tracker-cli_<version>_<arch>.deb (the
# command line).
deb: deps
	@JOBS=$(JOBS) scripts/build-deb $(BUILD)/deb

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRACKER_TESTS=ON -DTRACKER_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/startup/startup_bench

# Each fuzz target runs FUZZ_TIME seconds from its committed corpus; what it
# adds goes to $(BUILD)-fuzz/corpus, findings to $(BUILD)-fuzz/findings. An
# input is a finding when it takes over 5 s or 512 MB: a file dropped on the
# window must not either.
FUZZ_TIME ?= 600
FUZZ_LIMITS ?= -rss_limit_mb=512 -timeout=5
FUZZ_TARGETS ?= $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*_fuzz.cpp))

fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++ with libFuzzer: apt-get install clang" >&2; exit 1; }
	cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTRACKER_FUZZ=ON -DTRACKER_TESTS=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	@mkdir -p $(BUILD)-fuzz/findings
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p $(BUILD)-fuzz/corpus/$$t && \
		$(BUILD)-fuzz/fuzz/$$t -max_total_time=$(FUZZ_TIME) $(FUZZ_LIMITS) -print_final_stats=1 \
			-artifact_prefix=$(BUILD)-fuzz/findings/$$t- $(BUILD)-fuzz/corpus/$$t fuzz/corpus/$$t \
			|| exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
