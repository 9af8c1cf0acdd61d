#!/usr/bin/env bash
# The long soak: random peak files and dialogues through the program built with the
# sanitizers. Failing cases are kept in soak-failure-* folders of the current directory.
#   bash tests/soak.sh [cases] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -DBUILD_TESTING=ON -DINDEXPREP_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$(nproc 2>/dev/null || echo 2)" --target soak indexprep
build-sanitize/tests/soak "${1:-10000}" "${2:-1}"
