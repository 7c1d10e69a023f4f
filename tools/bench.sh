#!/bin/bash
# Runs every benchmark of a build folder.
set -euo pipefail
build="${1:-build/release}"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
