# SPDX-License-Identifier: MIT
# Reliability checks beyond `make test`, each in a build tree of its own:
#   make sanitize   the CTest suite built with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), less
#                   what runs none of our code under them: the cross builds, the package and the build's scripts
#   make fuzz       each libFuzzer target for FUZZ_SECONDS on its checked-in seeds (build-fuzz/, Clang)
#   make memcheck   core and launcher tests of the normal build under Valgrind: no errors, no definite leaks
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
RELIABILITY_JOBS ?= $(shell nproc)
# libFuzzer's runtime comes with Clang's compiler-rt package.
RELIABILITY_PACKAGES := clang libclang-rt-dev valgrind

.PHONY: reliability-deps sanitize fuzz fuzz-build memcheck clean-reliability

reliability-deps:
	$(call apt_install,cmake make $(RELIABILITY_PACKAGES))

# Sanitizer options for the tests come from cmake/sanitize.cmake, so `ctest` in the tree alone does the same.
sanitize: test-deps test-user
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Debug -DTAVRIN_WERROR=ON -DTAVRIN_SANITIZE=ON \
	       -DTAVRIN_BUILD_TESTS=ON -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_TEST_SKIPS=OFF)
	cmake --build $(SANITIZE_BUILD) -j $(RELIABILITY_JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(RELIABILITY_JOBS) -LE '^(cross|package|tooling)$$'

fuzz-build: reliability-deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(RELIABILITY_JOBS)

# One after the other, each a CTest case of fuzz/ (fuzz/run.sh: where the inputs and a crash's input go),
# its figures printed; a hang ends the run five minutes after its time.
fuzz: fuzz-build
	cd $(FUZZ_BUILD) && FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --verbose --timeout $$(($(FUZZ_SECONDS) + 300))

# Valgrind over the normal build's standard-C++ suite (the core and the launcher), through CTest, so it
# runs as the suite does, in its environment; GoogleTest's short output. Valgrind's reports are in
# $(BUILD)/Testing/Temporary/MemoryChecker.*.log, printed on a finding.
MEMCHECK_OPTIONS := -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite
memcheck: build reliability-deps
	@cd $(BUILD) && GTEST_BRIEF=1 ctest -T memcheck -R '^core_portable$$' --output-on-failure \
	    --overwrite MemoryCheckCommand=$$(command -v valgrind) \
	    --overwrite "MemoryCheckCommandOptions=$(MEMCHECK_OPTIONS)" || \
	  { cat Testing/Temporary/MemoryChecker.*.log; exit 1; }

clean-reliability:
	rm -rf $(SANITIZE_BUILD) $(FUZZ_BUILD)
