#!/bin/sh
# Fails when a C++ file of the tree is not formatted as .clang-format says.
set -eu
cd "${1:-.}"
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' | xargs -0 clang-format --dry-run -Werror
echo "clang-format: every file formatted"
