#!/bin/sh
# Installs a build into a scratch DESTDIR and checks what lands there: the program and a man page
# that renders without a warning.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
test -x "$dest/usr/bin/leafturn"
page="$dest/usr/share/man/man1/leafturn.1.gz"
test -f "$page"
warnings=$(gzip -dc "$page" | groff -ww -z -man 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
gzip -dc "$page" | grep -q '"leafturn 2.5"'
echo "installed: usr/bin/leafturn, usr/share/man/man1/leafturn.1.gz"
