# SPDX-License-Identifier: MIT
# `make bench`: the clock side by side with xclock and a bare Qt clock under one private X server, the
# steady tick of both on that server (with and without a screen reader listening), then the offscreen
# micro-benchmarks, then tavrin.exe beside a bare Win32 clock under Wine; the report goes to
# $(BUILD)/bench.md. BENCH_SECONDS sets the wall time of each side-by-side run (of each of the three
# rounds under Wine), BENCH_STARTS the start-ups per program behind the start-up medians.
BENCH_SECONDS ?= 60
BENCH_STARTS ?= 3
# The Windows yardstick is built as tavrin.exe is, in a tree of its own.
BENCH_WINDOWS_BUILD = $(WINDOWS_BUILD)/bench-$(WINDOWS_ARCH)
BENCH_PACKAGES := x11-apps xvfb xauth x11-utils xdotool valgrind libbenchmark-dev pkg-config libxcb1-dev \
                  libxcb-damage0-dev at-spi2-core dbus-x11 python3-pyatspi

.PHONY: bench bench-deps

bench-deps:
	$(call apt_install,$(PACKAGES) $(BENCH_PACKAGES))

# Configured again on purpose: Google Benchmark may have arrived just now, after the cache was made. A tree
# made here leaves the tests out, as `make run` does. The Windows part runs the architecture this machine
# can run (see mk/windows.mk).
bench: bench-deps windows-deps windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_BENCH=ON \
	      $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DTAVRIN_BUILD_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target tavrin_bench_all
	bench/run-bench.sh --build $(BUILD) --seconds $(BENCH_SECONDS) --starts $(BENCH_STARTS)
	cmake -S . -B $(BENCH_WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-$(WINDOWS_ARCH).cmake \
	      -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=ON >/dev/null
	cmake --build $(BENCH_WINDOWS_BUILD) -j $(JOBS) --target tavrin_bareclock_win32 tavrin_ownallocs
	bench/run-bench-wine.sh --tavrin $(WINDOWS_BUILD)/tavrin-$(WINDOWS_ARCH)/tavrin.exe \
	    --bare $(BENCH_WINDOWS_BUILD)/bench/tavrin_bareclock_win32.exe --probe $(BUILD)/bench/tavrin_xprobe \
	    --ownallocs $(BENCH_WINDOWS_BUILD)/bench/tavrin_ownallocs.exe \
	    --arch $(WINDOWS_ARCH) --seconds $(BENCH_SECONDS) --starts $(BENCH_STARTS) \
	    --prefix $(WINDOWS_BUILD)/bench-prefix --out $(BUILD)/bench.md
