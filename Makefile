# SPDX-License-Identifier: MIT
# Set-up and build entry points; everything a fresh Debian 12 machine lacks is installed here.
BUILD ?= build
JOBS ?= $(shell nproc)

# Build and test needs. Checked one by one with dpkg so a second run stays quiet and offline.
PACKAGES := cmake make g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation2 \
            xvfb xauth x11-utils xdotool faketime openbox desktop-file-utils appstream \
            pkg-config libxcb1-dev libxcb-damage0-dev \
            sway xwayland x11-xserver-utils qt6-wayland wtype grim jq libwayland-dev \
            g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 googletest
# sway refuses to run as root: as root, the Wayland end-to-end tests run it as this unprivileged user,
# made for the tests only (`make run` never makes it).
TEST_USER := tavrin-test

# Root runs apt and the like itself, anyone else through sudo.
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# $(call apt_install,PACKAGES): the one package recipe every entry point uses. It installs what is missing
# and waits for a package manager that is busy (scripts/apt-install.sh).
apt_install = @SUDO="$(SUDO)" sh scripts/apt-install.sh $(1)

.PHONY: all deps test-user build run test clean

all: build

deps:
	$(call apt_install,$(PACKAGES))

test-user:
	@if [ "$$(id -u)" = 0 ] && ! id $(TEST_USER) >/dev/null 2>&1; then \
	  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin $(TEST_USER); \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tavrin

test: build test-user
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Further entry points (Windows build under Wine, benchmarks, sanitizers, packaging) live in mk/.
-include mk/*.mk
