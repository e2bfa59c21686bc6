# SPDX-License-Identifier: MIT
# `make deb`: the Debian package of the build tree (CPack, dependencies from dpkg-shlibdeps), checked by
# lintian: errors and warnings fail the target, notes are only shown. Its tools stay out of `make deps`
# because lintian alone brings some 125 packages (about 80 MB); `make test` skips the package check
# without it.
DEB_PACKAGES := dpkg-dev file lintian
DEB_SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deb-deps deb

deb-deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(DEB_SUDO) apt-get -o DPkg::Lock::Timeout=600 update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(DEB_SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $$missing; \
	fi

# One after the other: both may run apt, which allows one at a time.
deb: deb-deps
	@$(MAKE) --no-print-directory build
	rm -f $(BUILD)/tavrin_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning --tag-display-limit 0 $(BUILD)/tavrin_*.deb
	@echo "Install with: $(if $(DEB_SUDO),$(DEB_SUDO) )apt install ./$$(ls $(BUILD)/tavrin_*.deb)"
