#!/usr/bin/env bash
# Reads the built program's ELF headers: a position-independent executable with full RELRO,
# bound at load time, with the stack protector and the processor's control-flow protection;
# the static build also with no program interpreter and no shared library, so it runs on any
# Linux of its processor (x86-64 or 64-bit ARM).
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
if grep -q 'Machine: *AArch64' <<<"$headers"; then
  # -mbranch-protection=standard: main signs its return address (paciasp, itself a landing
  # pad for indirect branches) or begins with a landing pad (bti c).
  objdump=aarch64-linux-gnu-objdump
  command -v "$objdump" >/dev/null 2>&1 || objdump=objdump
  check "machine AArch64" true
  check "branch protection (main begins with paciasp or bti)" \
    bash -c '"$1" --disassemble=main --no-show-raw-insn "$0" | grep -A1 "<main>:" |
      grep -qE "paciasp|bti"' "$program" "$objdump"
else
  # -fcf-protection: an indirect branch may land only on an endbr64.
  check "machine X86-64" grep -q 'Machine: *Advanced Micro Devices X86-64' <<<"$headers"
  check "control-flow protection (main begins with endbr64)" \
    bash -c 'objdump --disassemble=main --no-show-raw-insn "$0" | grep -A1 "<main>:" | grep -q endbr64' \
    "$program"
fi
if [ "$static" = ON ]; then
  check "no program interpreter" bash -c '! grep -q INTERP <<<"$0"' "$headers"
  check "no NEEDED entries" bash -c '! grep -q "(NEEDED)" <<<"$0"' "$headers"
fi
exit "$failed"
