# SPDX-License-Identifier: MIT
# Set-up and build entry points; everything a fresh Debian 12 machine lacks is installed here. Each entry
# point installs and builds only what it needs: `make run` the clock alone, `make test` adds the tests and
# their tools, every entry point in mk/ adds its own.
BUILD ?= build
JOBS ?= $(shell nproc)

# Root runs apt and the like itself, anyone else through sudo.
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# $(call apt_install,PACKAGES): the one package recipe every entry point uses. It installs what is missing
# and waits for a package manager that is busy (scripts/apt-install.sh).
apt_install = @SUDO="$(SUDO)" sh scripts/apt-install.sh $(1)

# Building and running the clock: the compiler, Qt, the font the windows are designed with, and the
# desktop's opener, which the bell and the links open files and addresses with (the package depends on it).
PACKAGES := cmake make g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation2 xdg-utils
# Debian's MinGW-w64 C++ compilers: $(call mingw,ARCHS,THREAD MODELS), e.g. $(call mingw,i686,win32 posix).
mingw = $(foreach arch,$(1),$(foreach threads,$(2),g++-mingw-w64-$(subst _,-,$(arch))-$(threads)))
# The Debian package's tools: CPack's dependency lookup (dpkg-shlibdeps, file) and lintian.
DEB_PACKAGES := dpkg-dev file lintian
# What the tests add: the X session and its tools for the end-to-end tests, the desktop files' validators,
# the bench smoke test's X probe (xcb headers), a headless Wayland compositor and its tools, the MinGW
# compilers for the cross-compile checks, GoogleTest for the standard-C++ and neutral suites, a screen
# reader (its client library and Orca) with its own session and accessibility bus, and what the package
# check needs.
TEST_PACKAGES := xvfb xauth x11-utils xdotool faketime openbox desktop-file-utils appstream \
                 pkg-config libxcb1-dev libxcb-damage0-dev \
                 sway xwayland x11-xserver-utils qt6-wayland wtype grim jq libwayland-dev \
                 $(call mingw,i686 x86_64,win32) googletest \
                 at-spi2-core dbus-x11 python3-pyatspi orca $(DEB_PACKAGES)
# sway refuses to run as root: as root, the Wayland end-to-end tests run it as this unprivileged user,
# made for the tests only (`make run` never makes it).
TEST_USER := tavrin-test

# $(call configure,TREE,-DNAME=VALUE...): configures TREE unless its cache already holds every setting
# given, so an entry point's tree is configured once and one made by another entry point gets its settings.
# configure_tree is the same as a shell command, for a recipe's own loops.
configure_tree = for setting in $(2); do \
	  setting=$${setting\#-D}; \
	  grep -qE "^$${setting%%=*}:[A-Z]+=$${setting\#*=}$$" $(1)/CMakeCache.txt 2>/dev/null || \
	    { cmake -S . -B $(1) $(2) || exit 1; break; }; \
	done
configure = @$(call configure_tree,$(1),$(2))

.PHONY: all deps test-deps test-user app build run test clean

all: build

deps:
	$(call apt_install,$(PACKAGES))

test-deps:
	$(call apt_install,$(PACKAGES) $(TEST_PACKAGES))

test-user:
	@if [ "$$(id -u)" = 0 ] && ! id $(TEST_USER) >/dev/null 2>&1; then \
	  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin $(TEST_USER); \
	fi

# The clock alone. A tree made here leaves the tests and benchmarks out; one made by `make build` keeps
# them, and only the program is built from it.
app: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_TESTS=OFF \
	        -DTAVRIN_BUILD_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target tavrin

# Everything, tests and benchmarks included; a tree `make run` made gets them added. Every tool the tests
# need is installed, so a test that finds one missing fails instead of skipping.
build: test-deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON -DTAVRIN_BUILD_TESTS=ON \
	       -DTAVRIN_BUILD_BENCH=ON -DTAVRIN_TEST_SKIPS=OFF)
	cmake --build $(BUILD) -j $(JOBS)

run: app
	./$(BUILD)/tavrin

test: build test-user
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Further entry points (Windows build under Wine, benchmarks, sanitizers, packaging) live in mk/.
-include mk/*.mk
