#!/bin/sh
# Checks that the program and each of its modules carry the C++ runtime of their own and share
# none of it: none needs the shared libstdc++ or libgcc_s, a module shows nothing but its entry
# and the build it was made by, and takes no C++ symbol from outside, and the program offers the
# modules none. The CUPS module needs none of the page layout's libraries, which only the page
# layout module brings.
set -eu
build=$1
program=$build/leafturn
failed=0
for file in "$program" "$build/leafturn-cups.so" "$build/leafturn-pages.so"; do
  if readelf -dW "$file" | grep -E 'NEEDED.*\[(libstdc\+\+|libgcc_s)\.so'; then
    echo "$(basename "$file") needs the shared C++ runtime"
    failed=1
  fi
done
# Each module, with the entry it shows besides leafturn_module_build.
for pair in leafturn-cups.so:leafturn_make_cups_printer leafturn-pages.so:leafturn_page_layout; do
  name=${pair%%:*}
  module=$build/$name
  shown=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "${pair#*:}" leafturn_module_build | sort | tr '\n' ' ')
  if [ "$shown" != "$expected" ]; then
    echo "$name shows more or less than its entry and its build: $shown"
    failed=1
  fi
  # A weak reference stays unbound and harmless; a strong one would bind to whichever runtime
  # the process holds.
  taken=$(nm -D --undefined-only "$module" | awk '$1 == "U" {print $2}' |
          grep -E '^(_Z|__cxa_|__gxx_|_Unwind_)' || true)
  if [ -n "$taken" ]; then
    echo "$name takes C++ runtime symbols from outside:"
    echo "$taken"
    failed=1
  fi
done
if readelf -dW "$build/leafturn-cups.so" | grep -E 'NEEDED.*\[lib(cairo|pango|fontconfig|freetype)'; then
  echo "leafturn-cups.so needs a library of the page layout"
  failed=1
fi
offered=$(nm -D --defined-only "$program" | awk '{print $3}' | grep -E '^(_Z|__cxa_|_Unwind_)' || true)
if [ -n "$offered" ]; then
  echo "leafturn offers C++ symbols to what it loads:"
  echo "$offered"
  failed=1
fi
[ "$failed" -eq 0 ] &&
  echo "leafturn, leafturn-cups.so and leafturn-pages.so: a C++ runtime each, nothing shared"
exit "$failed"
