# SPDX-License-Identifier: MIT
# `make bench`: the clock side by side with xclock and a bare Qt clock under one private X server, the
# steady tick of both on that server (with and without a screen reader listening), then the offscreen
# micro-benchmarks, then tavrin.exe beside a bare Win32 clock under Wine; the report goes to
# $(BUILD)/bench.md. BENCH_SECONDS sets the wall time of each side-by-side run (of each of the three
# rounds under Wine), BENCH_STARTS the start-ups per program behind the start-up medians.
BENCH_SECONDS ?= 60
BENCH_STARTS ?= 3
BENCH_PACKAGES := x11-apps xvfb xauth x11-utils xdotool valgrind libbenchmark-dev pkg-config libxcb1-dev \
                  libxcb-damage0-dev at-spi2-core dbus-x11 python3-pyatspi

.PHONY: bench bench-deps

bench-deps:
	$(call apt_install,$(PACKAGES) $(BENCH_PACKAGES))

# Configured again on purpose: Google Benchmark may have arrived just now, after the cache was made. A tree
# made here leaves the tests out, as `make run` does. The Windows part runs the architecture this machine
# can run (see mk/windows.mk); its yardstick is built in that architecture's tree of `make windows`, as
# tavrin.exe is.
bench: bench-deps windows-deps windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_BENCH=ON \
	      $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DTAVRIN_BUILD_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target tavrin_bench_all
	bench/run-bench.sh --build $(BUILD) --seconds $(BENCH_SECONDS) --starts $(BENCH_STARTS)
	cmake --build $(call windows_tree,$(WINDOWS_ARCH)) -j $(JOBS) --target tavrin_bareclock_win32 tavrin_ownallocs
	bench/run-bench-wine.sh --tavrin $(call windows_app,$(WINDOWS_ARCH)) \
	    --bare $(call windows_tree,$(WINDOWS_ARCH))/bench/tavrin_bareclock_win32.exe --probe $(BUILD)/bench/tavrin_xprobe \
	    --ownallocs $(call windows_tree,$(WINDOWS_ARCH))/bench/tavrin_ownallocs.exe \
	    --arch $(WINDOWS_ARCH) --seconds $(BENCH_SECONDS) --starts $(BENCH_STARTS) \
	    --prefix $(WINDOWS_BUILD)/bench-prefix --out $(BUILD)/bench.md
