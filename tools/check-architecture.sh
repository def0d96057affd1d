#!/bin/sh
# Checks ARCHITECTURE.md against the tree, both ways:
# - every path it names in backticks (a `src/` file named from its folder, as `textio/Console.*`,
#   or one of the tree's own, as `tests/support/CaseName.h`) must match something, so that a
#   moved or renamed rule cannot leave its row pointing nowhere;
# - every source file under src/ must have a place in a row of its tables: named by itself, by a
#   pattern (`textio/Console.*`), or by a folder row (`host/tty/`) where every file of the folder
#   has the same role, so that a new file cannot come in without a rule to go with it. The build
#   lists of the folders (CMakeLists.txt) are the map's own subject, not rows of it.
set -eu
cd "${1:-.}"
failed=0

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
    failed=1
  fi
done

# What the rows place: the backticked paths of table rows, as they stand below src/.
places=$(grep '^|' ARCHITECTURE.md | grep -o '`[A-Za-z0-9_./*-]*`' | tr -d '`' |
         sed 's|^src/||' | sort -u)

placed() {
  for place in $places; do
    case $place in
      */) case $1 in "$place"*) return 0 ;; esac ;;  # a folder row
      *) case $1 in $place) return 0 ;; esac ;;      # a file or a pattern (unquoted: a glob)
    esac
  done
  return 1
}

for file in $(find src -type f ! -name CMakeLists.txt | sort); do
  if ! placed "${file#src/}"; then
    echo "$file has no row in ARCHITECTURE.md: name it in the row of its rule (or give it one)"
    failed=1
  fi
done

if [ "$failed" -eq 0 ]; then
  echo "ARCHITECTURE.md: every path it names exists, every file of src/ has its row"
fi
exit "$failed"
