#!/usr/bin/env bash
# Cross-builds indexprep.exe with mingw-w64 and runs the end-to-end suite against it under
# wine, with the same expected bytes as on Linux where Windows does not really differ.
# Needs the Linux build of the suite (tests/run_all.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF \
  -DINDEXPREP_WERROR="${INDEXPREP_WERROR:-OFF}"
cmake --build build-windows -j "$jobs"

# A private wine prefix in the build tree, made once; another for the unprivileged user.
export WINEDEBUG=-all
# wine turns Unix file names into Windows ones through the locale's character set, so the
# UTF-8 names of the suite need a UTF-8 locale, which a bare root shell may not have set.
export LC_ALL=C.UTF-8
export WINEPREFIX="$top/build-windows/wine"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== making the wine prefix (once)"
  wine wineboot --init >/dev/null 2>&1 || true
  wineserver --wait || true
fi
# The unprivileged user's prefix lies where that user can reach it, whatever directory the
# clone is in, and goes with the run.
as_nobody() {
  setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups \
    env HOME="$unprivileged" WINEPREFIX="$unprivileged" "$@"
}
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  unprivileged=$(mktemp -d "${TMPDIR:-/tmp}/indexprep-wine-nobody.XXXXXX")
  trap 'rm -rf "$unprivileged"' EXIT
  chown nobody "$unprivileged"
  as_nobody wine wineboot --init >/dev/null 2>&1 || true
  as_nobody wineserver --wait || true
  export INDEXPREP_UNPRIVILEGED_WINEPREFIX="$unprivileged"
fi

echo "== Windows package"
(cd build-windows && cpack && cmake -E tar tf indexprep-*-windows-x86_64.zip)

echo "== end-to-end suite against indexprep.exe under wine"
# One wine server for the whole suite, and one for the unprivileged user: a server leaves a
# moment after its last program, and a program started just then can fail to start at all.
stop_servers() {
  if [ -n "${INDEXPREP_UNPRIVILEGED_WINEPREFIX:-}" ]; then
    as_nobody wineserver -k >/dev/null 2>&1 || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver --wait || true
}
trap 'stop_servers; [ -z "${unprivileged:-}" ] || rm -rf "$unprivileged"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
if [ -n "${INDEXPREP_UNPRIVILEGED_WINEPREFIX:-}" ]; then
  as_nobody wineserver -p </dev/null >/dev/null 2>&1
fi
status=0
INDEXPREP_TARGET=windows INDEXPREP_RUNNER=wine \
  INDEXPREP_PROGRAM="$top/build-windows/indexprep.exe" \
  INDEXPREP_HOLD_OPEN="$top/build-windows/hold_open.exe" \
  INDEXPREP_SHOW_ARGUMENTS="$top/build-windows/show_arguments.exe" \
  build/tests/end_to_end_tests || status=$?
echo "== a name with an accent typed at a wine console on a pseudo-terminal"
python3 tests/windows/console_test.py build-windows/indexprep.exe || status=1
# No wine server may outlive the run and keep its output open: the trap stops them.
exit "$status"
