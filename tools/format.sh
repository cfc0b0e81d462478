#!/bin/sh
# `format.sh fix` rewrites our sources with the tree's .clang-format;
# `format.sh check` lists the files that differ and fails if there are any.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' 2>/dev/null || true)
[ -z "$files" ] && exit 0
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-check}" = fix ]; then
    echo "$files" | xargs -P "$jobs" -n 40 clang-format -i
    exit 0
fi
# Batches of files checked in parallel; clang-format names each file that
# differs in an "error: code should be clang-formatted" line.
status=0
report=$(echo "$files" | xargs -P "$jobs" -n 40 clang-format --dry-run --Werror 2>&1 >/dev/null) || status=$?
[ "$status" -eq 0 ] && exit 0
bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$bad" ]; then
    printf '%s\n' "$report" >&2
    echo "clang-format failed" >&2
    exit 1
fi
echo "Not formatted (run make format):" $bad >&2
exit 1
