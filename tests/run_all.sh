#!/usr/bin/env bash
# Runs every test suite: the unit and end-to-end tests, the packages and their install test,
# the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end
# tests against the Windows build under wine and against the 64-bit ARM build under qemu, and a
# short run of each fuzz target.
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
# Package dates come from the last commit, so that two builds give the same bytes.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1798243200)}
export SOURCE_DATE_EPOCH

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
  have gfortran || echo gfortran
  have python3 || echo python3
  have_googletest || echo googletest
  [ -f /usr/include/zlib.h ] && compgen -G "/usr/lib/*-linux-gnu/libz.a" >/dev/null || echo zlib1g-dev
  have strace || echo strace
  have man || echo man-db
  have clang++ || echo clang
  have clang-format || echo clang-format
  have clang-tidy || echo clang-tidy
  have_fuzzer_runtime || echo "libclang-rt-$(llvm_version)-dev"
  have x86_64-w64-mingw32-g++ || echo g++-mingw-w64-x86-64
  [ -f /usr/x86_64-w64-mingw32/lib/libz.a ] || echo libz-mingw-w64-dev
  have wine || echo wine
  [ -x /usr/lib/wine/wine64 ] || echo wine64  # the 64-bit loader is not on PATH
  have aarch64-linux-gnu-g++ || echo g++-aarch64-linux-gnu
  have aarch64-linux-gnu-objdump || echo binutils-aarch64-linux-gnu
  # zlib of the ARM build: Debian's own, of the arm64 architecture beside this one.
  [ -f /usr/lib/aarch64-linux-gnu/libz.a ] || echo zlib1g-dev:arm64
  have qemu-aarch64-static || have qemu-aarch64 || echo qemu-user-static
  have lintian || echo lintian
  have hardening-check || echo devscripts
  [ -d /usr/share/groff/current/font/devhtml ] || echo groff
  have rsvg-convert || echo librsvg2-bin  # the pattern's picture, rendered and looked at
}

mapfile -t missing < <(missing_packages)
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && have apt-get; then
    echo "== installing what the suites need: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [[ " ${missing[*]} " == *":arm64 "* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
      dpkg --add-architecture arm64
    fi
    apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
    mapfile -t missing < <(missing_packages)
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "== some suites cannot run; this installs what they need:"
    if [[ " ${missing[*]} " == *":arm64 "* ]] && ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx arm64; then
      echo "   sudo dpkg --add-architecture arm64 && sudo apt-get update"
    fi
    echo "   sudo apt-get install --no-install-recommends ${missing[*]}"
  fi
fi

passed=()
failed=()
not_run=()
absent=()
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
  cmake -S . -B build -DBUILD_TESTING=ON -DINDEXPREP_WERROR="$werror" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON &&
    cmake --build build -j "$jobs" &&
    ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
}
# The packages, lintian's verdict on the .deb (no error, no warning; info tags shown), and
# the same packages from a second build elsewhere, byte for byte.
packages() {
  (cd build && cpack) || return 1
  echo "-- lintian --pedantic"
  lintian --pedantic --display-info --fail-on error,warning build/indexprep_*_amd64.deb || return 1
  echo "-- a second build gives the same packages"
  cmake -S . -B build-again -DBUILD_TESTING=OFF -DINDEXPREP_WERROR="$werror" >/dev/null &&
    cmake --build build-again -j "$jobs" >/dev/null && (cd build-again && cpack >/dev/null) || return 1
  local package
  for package in build/indexprep_*_amd64.deb build/indexprep-*-Linux-x86_64.tar.gz; do
    cmp "$package" "build-again/${package#build/}" || return 1
    echo "same bytes: ${package#build/}"
  done
}
# The dynamic build, for distributions that package the program themselves, checked by
# Debian's own tool (which misreads a static program, so it looks at this one). Two of its
# verdicts do not apply: every fortifiable call here is proven in bounds when compiled, so no
# checked variant is ever called; and Debian 12's own start files (Scrt1.o, crti.o) carry no
# IBT/SHSTK property, so nothing linked on it has one (/usr/bin/ls fails alike). The
# control-flow instructions themselves are checked by tests/binary_test.sh.
dynamic_build_hardening() {
  cmake -S . -B build-dynamic -DBUILD_TESTING=OFF -DINDEXPREP_STATIC=OFF \
    -DINDEXPREP_WERROR="$werror" >/dev/null &&
    cmake --build build-dynamic -j "$jobs" --target indexprep >/dev/null &&
    bash tests/binary_test.sh build-dynamic/indexprep OFF &&
    hardening-check --nofortify --nocfprotection build-dynamic/indexprep
}
under_sanitizers() {
  cmake -S . -B build-sanitize -DBUILD_TESTING=ON -DINDEXPREP_SANITIZE=ON \
    -DINDEXPREP_WERROR="$werror" &&
    cmake --build build-sanitize -j "$jobs" &&
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"
}

# The sources as clang-format lays them out, and clang-tidy's bugprone and performance checks
# quiet (every finding an error), on the Linux build's compile commands.
lint() {
  local sources
  mapfile -t sources < <(find base platform records peaks patterns indexing cells search run tests fuzz \
    -name '*.cc' -o -name '*.h' | sort)
  clang-format --dry-run -Werror "${sources[@]}" || return 1
  if ! run-clang-tidy -p build -quiet -j "$jobs" \
    "^$(pwd)/(base|platform|records|peaks|patterns|indexing|cells|search|run|tests|fuzz)/" >build/clang-tidy.log 2>&1; then
    grep -E 'warning:|error:' build/clang-tidy.log | sort -u
    return 1
  fi
  echo "clang-format: ${#sources[@]} files as laid out; clang-tidy: no finding"
}

builds='have cmake && have make && have g++'
run_suite "unit and end-to-end tests" "$builds && have_googletest" unit_and_end_to_end
run_suite "lint" "[ -f build/compile_commands.json ] && have clang-format && have run-clang-tidy" lint
run_suite "packages" "[ -f build/CPackConfig.cmake ] && have lintian" packages
run_suite "dynamic build and hardening-check" "$builds && have hardening-check" \
  dynamic_build_hardening
run_suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  "$builds && have_googletest" under_sanitizers
run_suite "Windows build under wine" \
  "[ -x build/tests/end_to_end_tests ] && have x86_64-w64-mingw32-g++ && have wine" \
  bash tests/windows.sh
run_suite "64-bit ARM build under qemu" \
  "[ -x build/tests/end_to_end_tests ] && have aarch64-linux-gnu-g++ && have lintian &&
   { have qemu-aarch64-static || have qemu-aarch64; }" \
  bash tests/arm64.sh
# The indexing programs' sources live beside the checkout, not in it: a machine without them
# says so, and the test command still passes.
indexing_programs() {
  local status
  bash tests/clients.sh | tee build/clients.log
  status=${PIPESTATUS[0]}
  if [ "$status" = 77 ]; then
    absent+=("indexing programs: $(tail -n 1 build/clients.log)")
    return 0
  fi
  return "$status"
}
run_suite "indexing programs on the files" "[ -x build/indexprep ] && have gfortran && have g++ &&
   have make && have python3" indexing_programs
# Left out for want of the programs' sources: neither passed nor failed.
if [ "${#absent[@]}" -gt 0 ] && [ "${passed[-1]:-}" = "indexing programs on the files" ]; then
  unset 'passed[-1]'
fi
run_suite "fuzz targets, $fuzz_seconds s each" "have cmake && have clang++ && have_fuzzer_runtime" \
  bash fuzz/run.sh "$fuzz_seconds"

echo "== passed: ${#passed[@]}, failed: ${#failed[@]}, could not run: ${#not_run[@]}"
for name in "${failed[@]}"; do
  echo "   failed: $name"
done
for name in "${not_run[@]}"; do
  echo "   could not run: $name"
done
for name in "${absent[@]}"; do
  echo "   left out: $name"
done
[ "${#failed[@]}" -eq 0 ] && [ "${#not_run[@]}" -eq 0 ]
