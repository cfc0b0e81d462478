#!/bin/sh
# `format.sh fix` rewrites our sources with the tree's .clang-format;
# `format.sh check` lists the files that differ and fails if there are any.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' 2>/dev/null || true)
[ -z "$files" ] && exit 0
if [ "${1:-check}" = fix ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
bad=""
for f in $files; do
    [ -f "$f" ] || continue
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad="$bad $f"
    fi
done
if [ -n "$bad" ]; then
    echo "Not formatted (run make format):$bad" >&2
    exit 1
fi
