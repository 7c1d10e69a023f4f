#!/bin/bash
# Runs the libFuzzer targets of a build folder (cmake --preset fuzz).
#   tools/fuzz.sh BUILD SECONDS        each fuzzer for SECONDS, one after the other
#   tools/fuzz.sh BUILD --corpus-only  each fuzzer once over its corpus (-runs=0)
# Optional: FUZZERS="bonus quantity" picks targets. New inputs that widen
# coverage go to BUILD/fuzz/corpus/<target>, never into the source tree; a
# finding is written to BUILD/fuzz/findings/<target>/ and fails the script.
set -uo pipefail

build="${1:?usage: tools/fuzz.sh BUILD SECONDS|--corpus-only}"
mode="${2:?usage: tools/fuzz.sh BUILD SECONDS|--corpus-only}"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
targets="${FUZZERS:-unitfile techfile bonus quantity numbertext numberreader battle hitcounting armybattle matrixrow balancerules armytext setupfile}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# Qt warns about every file name with a NUL in it; a fuzzer makes thousands.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-default.warning=false}"

if [[ "$mode" != --corpus-only && ! "$mode" =~ ^[0-9]+$ ]]; then
    echo "fuzz.sh: SECONDS must be a whole number or --corpus-only" >&2
    exit 2
fi

failed=()
for t in $targets; do
    exe="$build/fuzz/fuzz_$t"
    seeds="$source_dir/fuzz/corpus/$t"
    if [[ ! -x "$exe" ]]; then
        echo "fuzz.sh: $exe is missing; build with: cmake --preset fuzz && cmake --build --preset fuzz" >&2
        failed+=("$t")
        continue
    fi
    findings="$build/fuzz/findings/$t"
    mkdir -p "$findings"
    # A battle may legitimately take a while under the sanitizers; only a real
    # hang should trip the timeout.
    options=(-timeout=60 -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1)
    if [[ "$mode" == --corpus-only ]]; then
        echo "== fuzz_$t over its corpus"
        "$exe" "${options[@]}" -runs=0 "$seeds" || failed+=("$t")
    else
        work="$build/fuzz/corpus/$t"
        mkdir -p "$work"
        echo "== fuzz_$t for $mode s"
        "$exe" "${options[@]}" -max_total_time="$mode" "$work" "$seeds" || failed+=("$t")
    fi
done

total=$(wc -w <<<"$targets")
if ((${#failed[@]})); then
    echo "fuzz.sh: findings or errors in: ${failed[*]} (see $build/fuzz/findings)" >&2
    echo "fuzzers: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
    exit 1
fi
echo "fuzz.sh: no findings"
echo "fuzzers: $total passed, 0 failed"
