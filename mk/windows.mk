# SPDX-License-Identifier: MIT
# `make windows`: tavrin.exe for 32- and 64-bit Windows with Debian's MinGW-w64, each in a build tree of its
# own (build-windows/tavrin-<arch>/tavrin.exe), checked to import nothing but system DLLs and of them only
# what Windows XP has (tests/windows/imports.sh). The one recipe that builds it: the Windows tests, the
# bench (whose bare Win32 clock is built in the same tree, as tavrin.exe is) and `make dist` take it from
# there.
# `make test-windows`: the launcher and the class library's Win32 backend cross-built and run on the real
# kernel32, user32, gdi32, comctl32, shell32 and advapi32 under Wine (the windows on an Xvfb display),
# through CTest in a build tree of its own. `make test` never needs Wine.
# The tests target i686 in a 32-bit prefix where this kernel runs 32-bit programs, else x86_64 in a 64-bit
# prefix (tests/windows/hostarch.sh tells); WINDOWS_ARCH=i686|x86_64 overrides.
WINDOWS_BUILD ?= build-windows
# Asked once, and only when a recipe needs it.
WINDOWS_ARCH ?= $(eval WINDOWS_ARCH := $$(shell sh tests/windows/hostarch.sh $(WINDOWS_BUILD)))$(WINDOWS_ARCH)
# wine32 is i386-only; naming the architecture lets dpkg -s find it once installed, and the fake clock for
# 32-bit Wine is built with gcc -m32 (gcc-multilib). Wine draws the forms' font with Liberation Sans where
# it is installed, which is what the text-fit tests were measured with; for Arabic it takes DejaVu Sans,
# which runs wider (the wide-font tests). The end-to-end scenarios drive tavrin.exe under openbox with
# xdotool (and the clipboard through xclip) at fixed instants of libfaketime's clock, and read the screen
# with ImageMagick, the X utilities and tesseract.
WINDOWS_PACKAGES = cmake make wine wine64 $(if $(filter i686,$(WINDOWS_ARCH)),wine32:i386 gcc-multilib) \
                   $(call mingw,$(WINDOWS_ARCH),posix win32) googletest xvfb \
                   fonts-liberation2 fonts-dejavu-core openbox xdotool xclip x11-utils faketime imagemagick \
                   tesseract-ocr tesseract-ocr-eng
WINDOWS_APP_ARCHS := i686 x86_64
# The program is built with the compilers' win32 thread model (cmake/mingw-common.cmake tells why), the
# GoogleTest programs with the posix one.
WINDOWS_APP_PACKAGES := cmake make $(call mingw,$(WINDOWS_APP_ARCHS),win32)
# $(call windows_app,ARCH): the tree and the program of one architecture.
windows_tree = $(WINDOWS_BUILD)/tavrin-$(1)
windows_app = $(abspath $(call windows_tree,$(1))/tavrin.exe)

.PHONY: windows windows-app-deps windows-deps test-windows clean-windows

windows-app-deps:
	$(call apt_install,$(WINDOWS_APP_PACKAGES))

# The benchmarks' part of a Windows tree is the bare Win32 clock alone, built only when the bench asks.
windows: windows-app-deps
	@for arch in $(WINDOWS_APP_ARCHS); do \
	  dir=$(WINDOWS_BUILD)/tavrin-$$arch; \
	  $(call configure_tree,$$dir,-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-$$arch.cmake \
	         -DCMAKE_BUILD_TYPE=MinSizeRel -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=ON) && \
	  cmake --build $$dir -j $(shell nproc) --target tavrin && \
	  sh tests/windows/imports.sh $$arch $$dir/tavrin.exe || exit 1; \
	done

windows-deps:
	$(call apt_install,$(WINDOWS_PACKAGES))

test-windows: windows-deps windows
	cmake -S tests/windows -B $(WINDOWS_BUILD) -DTAVRIN_SOURCE_DIR=$(CURDIR) -DTAVRIN_WINDOWS_ARCH=$(WINDOWS_ARCH) \
	      -DTAVRIN_APP_EXE=$(call windows_app,$(WINDOWS_ARCH))
	cmake --build $(WINDOWS_BUILD) -j $(shell nproc)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

clean-windows:
	rm -rf $(WINDOWS_BUILD)
