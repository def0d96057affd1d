#!/bin/sh
# Builds the Debian package from a build into a scratch folder and runs lintian on it: no error
# and no warning may remain. The informational tags are shown, not counted.
set -eu
build=$1
if ! command -v lintian >/dev/null 2>&1; then
  echo "skipped: lintian is not installed (tools/install-deps.sh installs it, as root)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The package's form is checked as make package builds it, under /usr, whatever prefix this build
# was configured with.
cpack --config "$build/CPackConfig.cmake" -B "$scratch" -D CPACK_PACKAGING_INSTALL_PREFIX=/usr \
  >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
package=$(ls "$scratch"/leafturn_*.deb)
contents=$(dpkg-deb -c "$package")
printf '%s\n' "$contents" | grep -q ' \./usr/share/doc/leafturn/copyright$'
printf '%s\n' "$contents" | grep -q ' \./usr/share/doc/leafturn/changelog\.gz$'
dpkg-deb -f "$package" Recommends | grep -qx 'cups-filters'
printf '%s\n' "$contents" | grep -q ' \./usr/lib/.*/leafturn/leafturn-cups\.so$'
printf '%s\n' "$contents" | grep -q ' \./usr/lib/.*/leafturn/leafturn-pages\.so$'
# The modules are loaded with dlopen, but they are in the package, so their libraries are
# Depends, with the face the pages are drawn with.
dpkg-deb -f "$package" Depends | grep -q 'libcups2'
dpkg-deb -f "$package" Depends | grep -q 'fonts-dejavu-core'
dpkg-deb -f "$package" Depends | grep -q 'libcairo2'
dpkg-deb -f "$package" Depends | grep -q 'libpango-1.0-0'
# lintian warns that it runs as root; that line is not about the package.
lintian --fail-on error,warning --display-info "$package" 2>&1 |
  grep -v '^running with root privileges is not recommended!$' || true
lintian --fail-on error,warning "$package" >/dev/null 2>&1
echo "lintian: no errors and no warnings on $(basename "$package")"
