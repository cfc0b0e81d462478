#!/bin/sh
# Prints the ten slowest tests of the last ctest run (ctest's cost data) and
# the ten slowest compile units of the last build (.ninja_log).
#
#   tools/build-report.sh [build folder]
set -eu
BUILD=${1:-build}

echo "Ten slowest tests (seconds, from the last run):"
COST="$BUILD/Testing/Temporary/CTestCostData.txt"
if [ -f "$COST" ]; then
    # "<name> <runs> <average seconds>" until the line "---".
    awk '/^---/ { exit } NF == 3 { printf "%8.2f  %s\n", $3, $1 }' "$COST" | sort -rn | head -n 10
else
    echo "  (no cost data in $COST)"
fi

echo "Ten slowest compile units (seconds):"
if [ -f "$BUILD/.ninja_log" ]; then
    # Version 5 log: start ms, end ms, mtime, output, hash. A unit built more
    # than once counts with its last build.
    awk -F '\t' '!/^#/ && $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000 } END { for (o in t) printf "%8.2f  %s\n", t[o], o }' \
        "$BUILD/.ninja_log" | sort -rn | head -n 10
else
    echo "  (no $BUILD/.ninja_log)"
fi
