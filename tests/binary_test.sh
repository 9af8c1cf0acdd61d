#!/usr/bin/env bash
# Reads the built program's ELF headers: a position-independent executable with full RELRO,
# bound at load time, with the stack protector and control-flow protection; the static build also with no program
# interpreter and no shared library, so it runs on any x86-64 Linux.
#   bash tests/binary_test.sh <program> <ON|OFF: linked statically>
set -euo pipefail
program=$1
static=$2
failed=0
check() {  # check DESCRIPTION COMMAND...
  local description=$1
  shift
  if "$@" >/dev/null 2>&1; then
    echo "ok: $description"
  else
    echo "FAILED: $description"
    failed=1
  fi
}
headers=$(readelf --file-header --program-headers --dynamic --wide "$program")
symbols=$(readelf --symbols --wide "$program")

check "type DYN (position-independent)" grep -q 'Type: *DYN' <<<"$headers"
check "GNU_RELRO segment" grep -q 'GNU_RELRO' <<<"$headers"
check "BIND_NOW" grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers"
check "stack protector (__stack_chk_fail)" grep -q '__stack_chk_fail' <<<"$symbols"
# -fcf-protection: an indirect branch may land only on an endbr64.
check "control-flow protection (main begins with endbr64)" \
  bash -c 'objdump --disassemble=main --no-show-raw-insn "$0" | grep -A1 "<main>:" | grep -q endbr64' \
  "$program"
if [ "$static" = ON ]; then
  check "no program interpreter" bash -c '! grep -q INTERP <<<"$0"' "$headers"
  check "no NEEDED entries" bash -c '! grep -q "(NEEDED)" <<<"$0"' "$headers"
fi
exit "$failed"
