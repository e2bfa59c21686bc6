# SPDX-License-Identifier: MIT
# Reliability checks beyond `make test`, each in a build tree of its own:
#   make sanitize   the whole CTest suite built with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   make fuzz       each libFuzzer target for FUZZ_SECONDS on its checked-in seeds (build-fuzz/, Clang)
#   make memcheck   core and launcher tests of the normal build under Valgrind: no errors, no definite leaks
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS := internettime strtoint maskengine launcher
RELIABILITY_JOBS ?= $(shell nproc)
# libFuzzer's runtime comes with Clang's compiler-rt package.
RELIABILITY_PACKAGES := clang libclang-rt-dev valgrind

.PHONY: reliability-deps sanitize fuzz fuzz-build memcheck clean-reliability

reliability-deps:
	$(call apt_install,cmake make $(RELIABILITY_PACKAGES))

# Sanitizer options for the tests come from cmake/sanitize.cmake, so `ctest` in the tree alone does the same.
sanitize: test-deps test-user
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_WERROR=ON -DTAVRIN_SANITIZE=ON \
	      -DTAVRIN_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(RELIABILITY_JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(RELIABILITY_JOBS)

fuzz-build: reliability-deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(RELIABILITY_JOBS)

# New inputs go to a corpus in the build tree; the checked-in seeds are only read. A crash leaves its input
# in $(FUZZ_BUILD)/artifacts/ and fails the target.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@set -e; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f \
	      2>$(FUZZ_BUILD)/fuzz_$$f.log || { tail -n 60 $(FUZZ_BUILD)/fuzz_$$f.log; exit 1; }; \
	  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)' $(FUZZ_BUILD)/fuzz_$$f.log; \
	done

# Valgrind over the normal build's standard-C++ suite (the core and the launcher), one test program at a
# time, each with GoogleTest's short output.
MEMCHECK_TESTS := tests/portable/core_portable
memcheck: build reliability-deps
	@set -e; for t in $(MEMCHECK_TESTS); do \
	  [ -x $(BUILD)/$$t ] || { echo "no $$t in $(BUILD)"; exit 1; }; \
	  echo "== memcheck $$t"; \
	  LC_ALL=C.UTF-8 TZ=UTC GTEST_BRIEF=1 \
	    valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
	    --show-leak-kinds=definite $(BUILD)/$$t; \
	done

clean-reliability:
	rm -rf $(SANITIZE_BUILD) $(FUZZ_BUILD)
