#!/bin/sh
# Runs clang-tidy with the checks of .clang-tidy over every source file of src/, using the
# compile commands of the build folder (default build/); fails on any finding.
set -eu
build=${1:-build}
run-clang-tidy -p "$build" -quiet "$(pwd)/src/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u
  echo "clang-tidy: findings above" >&2
  exit 1
}
echo "clang-tidy: no finding"
