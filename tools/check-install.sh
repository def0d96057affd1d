#!/bin/sh
# Installs a build into a scratch DESTDIR under the prefix it was configured with, and checks
# what lands there: the program, its two modules in the folder the program looks in, a man page
# that renders without a warning, the copyright file and the changelog.
set -eu
build=$1
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" >/dev/null
root=$dest$prefix
test -x "$root/bin/leafturn"
# The CUPS printer and the page layout are modules the program loads when it needs them: the
# program itself needs no libcups, and it names the folder they are installed in.
for module in leafturn-cups.so leafturn-pages.so; do
  found=$(ls "$root"/lib/*/leafturn/$module "$root"/lib*/leafturn/$module 2>/dev/null | head -n 1)
  if [ -z "$found" ]; then
    echo "$module is not installed"
    exit 1
  fi
  folder=${found%/*}
  if ! grep -qaF "${folder#"$dest"}" "$root/bin/leafturn"; then
    echo "bin/leafturn does not look for its modules in ${folder#"$dest"}"
    exit 1
  fi
done
if readelf -d "$root/bin/leafturn" | grep -q 'NEEDED.*libcups'; then
  echo "bin/leafturn links libcups itself"
  exit 1
fi
page="$root/share/man/man1/leafturn.1.gz"
test -f "$page"
warnings=$(gzip -dc "$page" | groff -ww -z -man 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
gzip -dc "$page" | grep -q '"leafturn 2.5.1"'
doc="$root/share/doc/leafturn"
grep -q '^License: Expat$' "$doc/copyright"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -qx 'leafturn (2.5.1) unstable; urgency=medium'
echo "installed under $prefix: bin/leafturn, its CUPS and page layout modules," \
  "share/man/man1/leafturn.1.gz, share/doc/leafturn/copyright, share/doc/leafturn/changelog.gz"
