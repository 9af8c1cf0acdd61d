#!/usr/bin/env bash
# Cross-builds the static program for 64-bit ARM with Debian's cross compiler and tests it
# under qemu-user: its headers, the unit tests (built with the cross compiler), the end-to-end
# suite and golden runs of the Linux build against it, and its packages, lintian-clean and
# the same bytes from a second build. Needs the Linux build of the suite (tests/run_all.sh
# makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
werror=${INDEXPREP_WERROR:-OFF}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1798243200)}
export SOURCE_DATE_EPOCH
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64)

build() {  # build DIRECTORY TESTING
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DBUILD_TESTING="$2" \
    -DINDEXPREP_WERROR="$werror" >/dev/null &&
    cmake --build "$1" -j "$jobs" >/dev/null
}

echo "== ARM build (unit tests with it)"
build build-arm64 ON
if command -v file >/dev/null; then
  file -b build-arm64/indexprep
fi

echo "== its headers"
bash tests/binary_test.sh build-arm64/indexprep ON

echo "== unit tests under $(basename "$qemu")"
# Two tests start a second thread of the test (a FIFO's writer) or a child that changes its
# user; under Debian 12's qemu-user (7.2+dfsg-7+deb12u18) that thread or child spins for ever,
# alone too. They run natively in the other suites, and the end-to-end suite below reads a
# FIFO and a read-only file with the ARM program itself. Two more start real programs: qemu-user
# runs posix_spawn's shared-memory child as a plain fork, so a failed exec comes back as an exit
# of 127 rather than its error, and it does not pass a control signal on to a spawned group;
# they too run natively.
ctest --test-dir build-arm64 --no-tests=error --output-on-failure -j "$jobs" --timeout 120 \
  -E '^(TextFileOnDisk\.(FifoIsReadToItsEnd|ReadOnlyFileOpensForReading)|ProgramsOnPosix\.(SaysWhyAProgramCouldNotStart|AnInterruptEndsTheProgramsBeforeTheRunEnds))$' |
  tail -n 3

echo "== end-to-end suite and golden runs against the ARM program under $(basename "$qemu")"
started=$(date +%s)
INDEXPREP_RUNNER="$qemu" INDEXPREP_PROGRAM="$top/build-arm64/indexprep" \
  build/tests/end_to_end_tests --gtest_brief=1
echo "took $(($(date +%s) - started)) s"

echo "== packages"
(cd build-arm64 && cpack >/dev/null)
ls build-arm64/indexprep_*_arm64.deb build-arm64/indexprep-*-Linux-aarch64.tar.gz
echo "-- lintian --pedantic"
lintian --pedantic --display-info --fail-on error,warning build-arm64/indexprep_*_arm64.deb
echo "-- a second build gives the same packages"
build build-arm64-again OFF
(cd build-arm64-again && cpack >/dev/null)
for package in build-arm64/indexprep_*_arm64.deb build-arm64/indexprep-*-Linux-aarch64.tar.gz; do
  cmp "$package" "build-arm64-again/${package#build-arm64/}"
  echo "same bytes: ${package#build-arm64/}"
done
