#!/usr/bin/env bash
# Builds the program and runs every test: the unit tests and the end-to-end runs, the same
# again with AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end runs against the
# Windows build under wine where mingw-w64 and wine are installed, and a short run of each
# fuzz target where clang is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== tests"
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

echo "== packages"
(cd build && cpack)

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DBUILD_TESTING=ON -DINDEXPREP_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

if command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 && command -v wine >/dev/null 2>&1; then
  echo "== Windows build under wine"
  bash tests/windows.sh
else
  echo "== Windows build skipped: mingw-w64 (x86_64-w64-mingw32-g++) or wine is not installed"
fi

if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets, ${FUZZ_SECONDS:-20} s each"
  bash fuzz/run.sh "${FUZZ_SECONDS:-20}"
else
  echo "== fuzz targets skipped: clang++ is not installed"
fi
