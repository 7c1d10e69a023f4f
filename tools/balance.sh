#!/bin/sh
# tools/balance.sh SIM OUTPUT: writes the balance report, the matrix of the
# shipped units at budget 3000, with the kelvador-sim program SIM. The make
# target that regenerates docs/balance.html and the test that checks it is up
# to date both run this, so they cannot ask for different pages.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$1" matrix --data "$root/data" --budget 3000 --format html --output "$2"
