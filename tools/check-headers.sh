#!/bin/sh
# Checks that every header of app/, host/, glintel/ and native/ compiles on
# its own: a unit that includes only the header is compiled (syntax only)
# with the command of a unit of the build that includes it, so with that
# unit's options and precompiled header. Headers that a unit includes first
# are checked too: the templates such a header instantiates see the whole
# unit there, so a type the header leaves incomplete can pass. The checks
# run under ninja in <build>/header-check, so a later run repeats only those
# whose header or its includes changed.
#
#   tools/check-headers.sh [build folder]
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."
ROOT=$PWD
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
COMMANDS=$BUILD/compile_commands.json
if [ ! -f "$COMMANDS" ]; then
    echo "$COMMANDS is missing; configure $BUILD with CMake first." >&2
    exit 1
fi
OUT=$BUILD/header-check
mkdir -p "$OUT"

find "$ROOT/app" "$ROOT/host" "$ROOT/glintel" "$ROOT/native" -name '*.h' | sort >"$OUT/headers.txt"

# Every unit's folder, source and command (JSON strings undone); a unity
# unit's sources each with the unity unit's command.
awk '
function unjson(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
function field(line) { sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line); return unjson(line) }
/^  "directory": / { dir = field($0) }
/^  "command": / { cmd = field($0) }
/^  "file": / {
    file = field($0)
    if (file ~ /_autogen\/mocs_compilation\.cpp$/ || file ~ /\.c$/) next
    if (file ~ /\/Unity\/unity_[0-9]+_cxx\.cxx$/) {
        while ((getline line < file) > 0) {
            if (line ~ /^#include "/) {
                sub(/^#include "/, "", line); sub(/"$/, "", line)
                print dir "\t" line "\t" cmd
            }
        }
        close(file)
    } else {
        print dir "\t" file "\t" cmd
    }
}' "$COMMANDS" >"$OUT/units.txt"

# The ninja file: one syntax-only compile per header to check.
awk -F '\t' -v out="$OUT" '
function dirname(p) { sub(/\/[^\/]*$/, "", p); return p }
function ninja(s) { gsub(/\$/, "$$", s); gsub(/ /, "$ ", s); gsub(/:/, "$:", s); return s }
function ninjavar(s) { gsub(/\$/, "$$", s); return s }
# The header that `#include "name"` in `from` (compiled with -I folders
# `incs`) means, when it is one of ours.
function resolve(name, from, incs,    n, parts, i, p) {
    p = dirname(from) "/" name
    if (p in isHeader) return p
    n = split(incs, parts, "\n")
    for (i = 1; i <= n; ++i) {
        p = parts[i] "/" name
        if (p in isHeader) return p
    }
    return ""
}
function normal(p,    n, parts, i, out, k, stack) {
    n = split(p, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) --k; continue }
        stack[++k] = parts[i]
    }
    out = ""
    for (i = 1; i <= k; ++i) out = out "/" stack[i]
    return out
}
function includeDirs(cmd, dir,    n, words, i, incs, w) {
    n = split(cmd, words, " ")
    incs = ""
    for (i = 1; i <= n; ++i) {
        w = words[i]
        if (w == "-I" || w == "-isystem") { w = words[++i] }
        else if (w ~ /^-I/) { w = substr(w, 3) }
        else continue
        if (w !~ /^\//) w = dir "/" w
        incs = incs (incs == "" ? "" : "\n") normal(w)
    }
    return incs
}
# Scans `file` for our includes; `cmd` the command it compiles with.
function scan(file, cmd, dir,    incs, line, target) {
    incs = includeDirs(cmd, dir)
    while ((getline line < file) > 0) {
        if (line !~ /^#include "/) continue
        sub(/^#include "/, "", line); sub(/".*$/, "", line)
        target = resolve(line, file, incs)
        if (target != "" && !(target in context)) {
            context[target] = cmd; contextDir[target] = dir; ++contexts
        }
    }
    close(file)
}
FILENAME ~ /headers\.txt$/ { isHeader[$0] = 1; headers[++headerCount] = $0; next }
{
    unitCount++
    unitDir[unitCount] = $1; unitFile[unitCount] = $2; unitCmd[unitCount] = $3
    byFolder[dirname($2)] = unitCount
}
END {
    for (u = 1; u <= unitCount; ++u) scan(unitFile[u], unitCmd[u], unitDir[u])
    # Headers included only by other headers take their includer'"'"'s command.
    do {
        added = 0
        for (h = 1; h <= headerCount; ++h) {
            f = headers[h]
            if (!(f in context) || (f in scanned)) continue
            scanned[f] = 1
            before = contexts
            scan(f, context[f], contextDir[f])
            added += contexts - before
        }
    } while (added > 0)
    print "rule check" > out "/build.ninja"
    print "  command = cd $dir && $cmd && touch " ninja(out) "/$out" > out "/build.ninja"
    print "  depfile = $out.d" > out "/build.ninja"
    print "  deps = gcc" > out "/build.ninja"
    print "  description = Compiling $in on its own" > out "/build.ninja"
    checked = 0
    for (h = 1; h <= headerCount; ++h) {
        f = headers[h]
        cmd = ""
        if (f in context) { cmd = context[f]; dir = contextDir[f] }
        else {
            # Included nowhere in this build: a unit of its folder or the
            # nearest folder above.
            for (d = dirname(f); d != "" && !(d in byFolder); d = dirname(d)) {}
            if (d == "") { print "no unit to compile " f " with" > "/dev/stderr"; failed = 1; continue }
            cmd = unitCmd[byFolder[d]]; dir = unitDir[byFolder[d]]
        }
        # The unit: its object and source replaced by a unit that includes
        # only the header (from stdin), syntax only.
        sub(/ -o [^ ]+ -c [^ ]+$/, "", cmd)
        stamp = "h" h ".ok"
        cmd = "echo '"'"'#include \"" f "\"'"'"' | " cmd " -fsyntax-only -MD -MT " stamp " -MF " out "/" stamp ".d -x c++ -"
        print "build " stamp ": check " ninja(f) > out "/build.ninja"
        print "  dir = " ninjavar(dir) > out "/build.ninja"
        print "  cmd = " ninjavar(cmd) > out "/build.ninja"
        ++checked
    }
    printf "%d headers to compile on their own\n", checked
    exit failed
}' "$OUT/headers.txt" "$OUT/units.txt"

NINJA=$(command -v ninja || command -v ninja-build)
exec "$NINJA" -C "$OUT" -k 0 ${KADENZO_HEADER_CHECK_JOBS:+-j "$KADENZO_HEADER_CHECK_JOBS"}
