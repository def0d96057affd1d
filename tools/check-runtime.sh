#!/bin/sh
# Checks that the program and the CUPS module each carry the C++ runtime of their own and share
# none of it: neither needs the shared libstdc++ or libgcc_s, the module shows nothing but its
# entry and takes no C++ symbol from outside, and the program offers the module none.
set -eu
build=$1
program=$build/leafturn
module=$build/leafturn-cups.so
failed=0
for file in "$program" "$module"; do
  if readelf -dW "$file" | grep -E 'NEEDED.*\[(libstdc\+\+|libgcc_s)\.so'; then
    echo "$(basename "$file") needs the shared C++ runtime"
    failed=1
  fi
done
shown=$(nm -D --defined-only "$module" | awk '{print $3}')
if [ "$shown" != leafturn_make_cups_printer ]; then
  echo "leafturn-cups.so shows more than its entry:"
  echo "$shown"
  failed=1
fi
# A weak reference stays unbound and harmless; a strong one would bind to whichever runtime the
# process holds.
taken=$(nm -D --undefined-only "$module" | awk '$1 == "U" {print $2}' |
        grep -E '^(_Z|__cxa_|__gxx_|_Unwind_)' || true)
if [ -n "$taken" ]; then
  echo "leafturn-cups.so takes C++ runtime symbols from outside:"
  echo "$taken"
  failed=1
fi
offered=$(nm -D --defined-only "$program" | awk '{print $3}' | grep -E '^(_Z|__cxa_|_Unwind_)' || true)
if [ -n "$offered" ]; then
  echo "leafturn offers C++ symbols to what it loads:"
  echo "$offered"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "leafturn and leafturn-cups.so: a C++ runtime each, nothing shared"
exit "$failed"
