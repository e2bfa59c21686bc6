# SPDX-License-Identifier: MIT
# `make test-windows32`: the 32-bit Windows side, run where 32-bit x86 code runs: an emulated x86 machine
# (qemu, no KVM needed) booted from a Debian 12 image with 32-bit Wine. The i686 CTest project of
# tests/windows is built here with MinGW, the machine sees the sources and that build tree at the same
# paths and runs the project's every test; each comes back as a CTest case of its own in
# $(WINDOWS32_BUILD), with the machine's logs and screenshots in $(WINDOWS32_BUILD)/machine.
# The image is made once per recipe (tests/windows/guest/image.sh) and kept in $(WINDOWS32_CACHE).
# Uses WINDOWS_PACKAGES, the windows target and its programs (windows_app) of mk/windows.mk, which the
# Makefile includes with every other mk/*.mk (including it here again would define its targets twice);
# the recipes' apt_install and mingw are the Makefile's own.
WINDOWS32_BUILD ?= build-windows32
WINDOWS32_CACHE ?= /var/cache/tavrin
# Measured: Wine's programs start ten to twenty times slower in the machine than natively; every test's
# time and the scenarios' waits on the screen stretch by this factor.
WINDOWS32_SLOWDOWN ?= 5
# What the Windows tests run, as `make test-windows` installs it, less the compilers and the host's Wine:
# the machine's image gets it, so a tool added there comes into the image too.
WINDOWS32_GUEST_PACKAGES = $(filter-out make wine64 wine32:i386 gcc-multilib g++-mingw-w64-% googletest, \
                                        $(WINDOWS_PACKAGES))
# The host side only: the machine brings its own Wine. gcc-multilib builds the tests' fake clock for i386.
WINDOWS32_PACKAGES := cmake make $(call mingw,i686,posix win32) googletest gcc-multilib mmdebstrap qemu-system-x86 \
                      e2fsprogs

.PHONY: windows32-deps test-windows32 clean-windows32

windows32-deps:
	$(call apt_install,$(WINDOWS32_PACKAGES))

# The image (downloads and dpkg) is made while the tests are compiled. tavrin.exe is `make windows`'s.
test-windows32: windows32-deps windows
	@mkdir -p $(WINDOWS32_BUILD) || exit 1; \
	bash tests/windows/guest/image.sh build $(WINDOWS32_CACHE) $(WINDOWS32_GUEST_PACKAGES) \
	    >$(WINDOWS32_BUILD)/image.path & image_pid=$$!; \
	tree=$(abspath $(WINDOWS32_BUILD))/tree; \
	cmake -S tests/windows -B $$tree -DTAVRIN_SOURCE_DIR=$(CURDIR) -DTAVRIN_WINDOWS_ARCH=i686 \
	      -DTAVRIN_APP_EXE=$(call windows_app,i686) -DTAVRIN_WINDOWS_SLOWDOWN=$(WINDOWS32_SLOWDOWN) >/dev/null && \
	cmake --build $$tree -j $(shell nproc); built=$$?; \
	wait $$image_pid || { echo "test-windows32: no test machine image"; exit 1; }; \
	[ $$built = 0 ] || { echo "test-windows32: the i686 tests did not build"; exit 1; }; \
	cmake -S tests/windows/guest -B $(WINDOWS32_BUILD) -DTAVRIN_SOURCE_DIR=$(CURDIR) -DTAVRIN_GUEST_TREE=$$tree \
	      -DTAVRIN_GUEST_IMAGE=$$(cat $(WINDOWS32_BUILD)/image.path) >/dev/null && \
	cd $(WINDOWS32_BUILD) && ctest --output-on-failure

clean-windows32:
	rm -rf $(WINDOWS32_BUILD)
