#!/usr/bin/env bash
# Installs the build into a temporary prefix and converts the shipped example with the
# installed program; its three files must be the expected ones byte for byte, and the manual
# page must be in place (and render without warnings where man is installed).
#   bash tests/install_test.sh <build directory>
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix/usr" >/dev/null
mkdir "$prefix/work"
cp "$top/examples/corundum.pks" "$prefix/work/"
(cd "$prefix/work" && printf '0.05\n\n\n\n' | "$prefix/usr/bin/indexprep" corundum.pks >/dev/null)
for name in corundum.tre corundum.ito corundum.dic; do
  cmp "$prefix/work/$name" "$top/examples/expected/$name"
done
page="$prefix/usr/share/man/man1/indexprep.1.gz"
test -f "$page"
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "the manual page has warnings:"
    echo "$warnings"
    exit 1
  fi
else
  echo "man is not installed: the manual page was not rendered"
fi
# The completion offers the options, the anodes and the peak files.
completion="$prefix/usr/share/bash-completion/completions/indexprep"
test -f "$completion"
touch "$prefix/work/other.txt"
complete_words() {
  (cd "$prefix/work" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _indexprep 2>/dev/null; echo "${COMPREPLY[*]}"' _ "$completion" "$@")
}
test "$(complete_words indexprep --ano)" = "--anode="
test "$(complete_words indexprep --anode M)" = "Mo"
test "$(complete_words indexprep -b c)" = "corundum.pks"
test "$(complete_words indexprep -s "")" = ""
echo "installed program converted the example; manual page and completion in place"
