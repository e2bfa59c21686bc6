# SPDX-License-Identifier: MIT
# `make test-windows`: the launcher and its Win32 backend cross-built and run on the real kernel32,
# shell32 and advapi32 under Wine, through CTest in a build tree of its own. `make test` never needs Wine.
# The target is i686 in a 32-bit prefix where this kernel runs 32-bit programs, else x86_64 in a 64-bit
# prefix (tests/windows/hostarch.sh tells); WINDOWS_ARCH=i686|x86_64 overrides.
WINDOWS_BUILD ?= build-windows
WINDOWS_SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Asked once, and only when a recipe needs it.
WINDOWS_ARCH ?= $(eval WINDOWS_ARCH := $$(shell sh tests/windows/hostarch.sh $(WINDOWS_BUILD)))$(WINDOWS_ARCH)
# wine32 is i386-only; naming the architecture lets dpkg -s find it once installed.
WINDOWS_PACKAGES = cmake make wine wine64 $(if $(filter i686,$(WINDOWS_ARCH)),wine32:i386) \
                   g++-mingw-w64-$(subst _,-,$(WINDOWS_ARCH))-posix

.PHONY: windows-deps test-windows clean-windows

windows-deps:
	@missing=""; for p in $(WINDOWS_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  case "$$missing" in *:i386*) \
	    dpkg --print-foreign-architectures | grep -qx i386 || $(WINDOWS_SUDO) dpkg --add-architecture i386 || exit 1;; \
	  esac; \
	  $(WINDOWS_SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(WINDOWS_SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

test-windows: windows-deps
	cmake -S tests/windows -B $(WINDOWS_BUILD) -DTAVRIN_SOURCE_DIR=$(CURDIR) -DTAVRIN_WINDOWS_ARCH=$(WINDOWS_ARCH)
	cmake --build $(WINDOWS_BUILD) -j $(shell nproc)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

clean-windows:
	rm -rf $(WINDOWS_BUILD)
