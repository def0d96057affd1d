#!/bin/sh
# Builds every fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer, then runs
# each for FUZZ_SECONDS (default 30) from its committed seed corpus. Fails on any finding.
set -eu
seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD:-build-fuzz}
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEAFTURN_FUZZ=ON -DLEAFTURN_SANITIZE=ON >/dev/null
cmake --build "$build" --target fuzzers
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -x "$build/fuzz/fuzz_$name" ] || continue
  work=$(mktemp -d)
  [ -d "$dir/corpus" ] && cp -r "$dir/corpus/." "$work/"
  echo "fuzz_$name: ${seconds}s"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=0 \
    -artifact_prefix="$work/" "$work" 2>"$work.log" || { tail -40 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzzers: no finding"
