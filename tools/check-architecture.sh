#!/bin/sh
# Checks that ARCHITECTURE.md names only files and folders that exist: every path in backticks
# (a `src/` file named from its folder, as `textio/Console.*`, or one of the tree's own, as
# `tests/support/CaseName.h`) must match something, so that a moved or renamed rule cannot
# leave its row pointing nowhere.
set -eu
cd "${1:-.}"
missing=0
for path in $(grep -o '`[A-Za-z0-9_./*-]*/[A-Za-z0-9_.*-]*`\|`main\.cpp`' ARCHITECTURE.md |
              tr -d '`' | sort -u); do
  case $path in
    build/*) continue ;;  # made by the build
  esac
  found=no
  for candidate in "$path" "src/$path"; do
    # An unquoted glob: `Name.*` matches the header and the source.
    for match in $candidate; do
      if [ -e "$match" ]; then found=yes; fi
    done
  done
  if [ "$found" = no ]; then
    echo "ARCHITECTURE.md names $path, which is not in the tree"
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "ARCHITECTURE.md: every path it names exists"
exit "$missing"
