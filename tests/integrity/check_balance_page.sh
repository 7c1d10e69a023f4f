#!/bin/sh
# check_balance_page.sh SIM: fails when docs/balance.html is not the page that
# tools/balance.sh makes from the shipped data now.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/balance.sh" "$1" "$work/balance.html" 2>/dev/null
if ! cmp -s "$work/balance.html" "$root/docs/balance.html"; then
    echo "docs/balance.html is not what the shipped data and kelvador-sim give now: run make balance" >&2
    exit 1
fi
