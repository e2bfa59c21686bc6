# SPDX-License-Identifier: MIT
# `make deb`: the Debian package of the build tree (CPack, dependencies from dpkg-shlibdeps), checked by
# lintian: errors and warnings fail the target, notes are only shown. Its tools (DEB_PACKAGES, in the
# Makefile) stay out of `make deps` because lintian alone brings some 125 packages (about 80 MB); `make
# test` installs them for its own package check.

.PHONY: deb-deps deb

deb-deps:
	$(call apt_install,$(DEB_PACKAGES))

# One after the other: both may run apt, which allows one at a time. The package holds the program alone.
deb: deb-deps
	@$(MAKE) --no-print-directory app
	rm -f $(BUILD)/tavrin_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning --tag-display-limit 0 $(BUILD)/tavrin_*.deb
	@echo "Install with: $(if $(SUDO),$(SUDO) )apt install ./$$(ls $(BUILD)/tavrin_*.deb)"
