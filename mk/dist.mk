# SPDX-License-Identifier: MIT
# `make dist`: the portable Windows downloads in dist/, tavrin-<version>-win32.zip and -win64.zip (the
# program, a README and the licence), each with its SHA-256 sum beside it.
DIST_DIR ?= dist
DIST_VERSION := $(shell grep -m1 -o 'Tavrin VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
DIST_PACKAGES := zip unzip

.PHONY: dist

dist: windows
	$(call apt_install,$(DIST_PACKAGES))
	scripts/dist-windows.sh $(DIST_VERSION) $(call windows_app,i686) $(call windows_app,x86_64) $(DIST_DIR)
