#!/bin/sh
# Installs the Debian packages the build and the tests need, when run as root and any is missing.
set -eu
packages="cmake ninja-build g++ make pkg-config googletest libgtest-dev libbenchmark-dev
libvterm-dev libncurses-dev libcups2-dev cups-daemon cups-client clang clang-tidy clang-format libclang-rt-14-dev
lintian cups-filters cups-ipp-utils fonts-dejavu-core python3-fonttools dbus-daemon strace
libcairo2-dev libpango1.0-dev poppler-utils fonts-noto-cjk"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing Debian packages:$missing (run as root, or install them with apt-get)" >&2
  exit 0
fi
echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
