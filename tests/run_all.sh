#!/usr/bin/env bash
# Runs every test suite: the unit and end-to-end tests, the packages and their install test,
# the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end
# tests against the Windows build under wine, and a short run of each fuzz target.
#
# On a fresh Debian machine it first installs what the suites need and the machine lacks: as
# root through apt-get; as another user it prints the one command that would, runs the suites
# it can and ends non-zero, naming the suites that could not run.
#   bash tests/run_all.sh            FUZZ_SECONDS=60 bash tests/run_all.sh
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${FUZZ_SECONDS:-20}
# CI treats every compiler warning as an error; a user's newer compiler may warn of more.
werror=OFF
if [ -n "${CI:-}" ]; then
  werror=ON
fi
export INDEXPREP_WERROR=$werror

have() { command -v "$1" >/dev/null 2>&1; }
have_googletest() {
  [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/src/googletest/googletest/CMakeLists.txt ]
}
have_fuzzer_runtime() {
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null
}
llvm_version() {
  local version
  version=$(clang++ -dumpversion 2>/dev/null || echo 14)
  echo "${version%%.*}"
}

# The Debian package behind each missing tool, in the order the suites need them.
missing_packages() {
  have cmake || echo cmake
  have make || echo make
  have g++ || echo g++
  have_googletest || echo googletest
  have strace || echo strace
  have man || echo man-db
  have clang++ || echo clang
  have_fuzzer_runtime || echo "libclang-rt-$(llvm_version)-dev"
  have x86_64-w64-mingw32-g++ || echo g++-mingw-w64-x86-64
  have wine || echo wine
  have wine64 || echo wine64
}

mapfile -t missing < <(missing_packages)
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && have apt-get; then
    echo "== installing what the suites need: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
    mapfile -t missing < <(missing_packages)
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "== some suites cannot run; this installs what they need:"
    echo "   sudo apt-get install --no-install-recommends ${missing[*]}"
  fi
fi

passed=()
failed=()
not_run=()
# run_suite NAME NEEDED-CHECK COMMAND...: runs COMMAND when NEEDED-CHECK holds.
run_suite() {
  local name=$1 needed=$2
  shift 2
  if ! eval "$needed"; then
    echo "== $name: cannot run, it needs what is not installed ($needed)"
    not_run+=("$name")
    return
  fi
  echo "== $name"
  if "$@"; then
    passed+=("$name")
  else
    failed+=("$name")
  fi
}

unit_and_end_to_end() {
  cmake -S . -B build -DBUILD_TESTING=ON -DINDEXPREP_WERROR="$werror" &&
    cmake --build build -j "$jobs" &&
    ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
}
packages() {
  (cd build && cpack)
}
under_sanitizers() {
  cmake -S . -B build-sanitize -DBUILD_TESTING=ON -DINDEXPREP_SANITIZE=ON \
    -DINDEXPREP_WERROR="$werror" &&
    cmake --build build-sanitize -j "$jobs" &&
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"
}

builds='have cmake && have make && have g++'
run_suite "unit and end-to-end tests" "$builds && have_googletest" unit_and_end_to_end
run_suite "packages" "[ -f build/CPackConfig.cmake ]" packages
run_suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  "$builds && have_googletest" under_sanitizers
run_suite "Windows build under wine" \
  "[ -x build/tests/end_to_end_tests ] && have x86_64-w64-mingw32-g++ && have wine" \
  bash tests/windows.sh
run_suite "fuzz targets, $fuzz_seconds s each" "have cmake && have clang++ && have_fuzzer_runtime" \
  bash fuzz/run.sh "$fuzz_seconds"

echo "== passed: ${#passed[@]}, failed: ${#failed[@]}, could not run: ${#not_run[@]}"
for name in "${failed[@]}"; do
  echo "   failed: $name"
done
for name in "${not_run[@]}"; do
  echo "   could not run: $name"
done
[ "${#failed[@]}" -eq 0 ] && [ "${#not_run[@]}" -eq 0 ]
