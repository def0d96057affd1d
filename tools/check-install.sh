#!/bin/sh
# Installs a build into a scratch DESTDIR and checks what lands there: the program, a man page
# that renders without a warning, the copyright file and the changelog.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
test -x "$dest/usr/bin/leafturn"
# The CUPS printer is a module the program loads when it first looks for a printer: the program
# itself needs no libcups.
test -f "$dest"/usr/lib/*/leafturn/leafturn-cups.so
if readelf -d "$dest/usr/bin/leafturn" | grep -q 'NEEDED.*libcups'; then
  echo "usr/bin/leafturn links libcups itself"
  exit 1
fi
page="$dest/usr/share/man/man1/leafturn.1.gz"
test -f "$page"
warnings=$(gzip -dc "$page" | groff -ww -z -man 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
gzip -dc "$page" | grep -q '"leafturn 2.5"'
doc="$dest/usr/share/doc/leafturn"
grep -q '^License: Expat$' "$doc/copyright"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -qx 'leafturn (2.5) unstable; urgency=medium'
echo "installed: usr/bin/leafturn, its CUPS module, usr/share/man/man1/leafturn.1.gz," \
  "usr/share/doc/leafturn/copyright, usr/share/doc/leafturn/changelog.gz"
