#!/bin/sh
# Checks that every header of app/, host/, glintel/ and native/ compiles on
# its own, the tests' own headers (the tests/ folders) aside: those serve
# the few test files of one program, which include them whole, and each
# brings most of the app with it (a fixture's header 3 to 5 s against under
# 1 s for a header of the program): 108 headers, a third of the check's
# time. A unit that includes only the header is compiled (syntax only)
# with the command of a unit of the build that includes it, so with that
# unit's options and precompiled header. Headers that a unit includes first
# are checked too: the templates such a header instantiates see the whole
# unit there, so a type the header leaves incomplete can pass. The checks
# run under ninja in <build>/header-check, so a later run repeats only those
# whose header or its includes changed.
#
# With Clang, the headers that share a command are compiled in groups of up
# to 20 by one run of the compiler proper (`clang -cc1` with one input per
# header: each input is a unit of its own, with its own preprocessor and
# AST), as most of a syntax-only check of one header is starting the
# compiler and its shared libraries. Each group's includes (the headers it
# read, from -header-include-file) are its dependencies.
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

find "$ROOT/app" "$ROOT/host" "$ROOT/glintel" "$ROOT/native" -name '*.h' ! -path '*/tests/*' | sort >"$OUT/headers.txt"
touch "$OUT/cc1.tsv"

# A unit per header that includes only the header: stubs/<number>.cpp
# (written once, so that ninja sees it unchanged).
mkdir -p "$OUT/stubs"
n=0
while IFS= read -r header; do
    n=$((n + 1))
    line=
    [ -f "$OUT/stubs/$n.cpp" ] && IFS= read -r line <"$OUT/stubs/$n.cpp"
    [ "$line" = "#include \"$header\"" ] || printf '#include "%s"\n' "$header" >"$OUT/stubs/$n.cpp"
done <"$OUT/headers.txt"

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
# The command of the compiler proper (`clang -cc1 ...`, without its input) that
# the Clang command `cmd` runs in `dir`, remembered in the cache file.
function cc1Of(cmd, dir,    probe, line, found) {
    if (cmd in cc1Cache) return cc1Cache[cmd]
    probe = "cd '"'"'" dir "'"'"' && " cmd " -fsyntax-only -### -x c++ /dev/null 2>&1"
    found = ""
    while ((probe | getline line) > 0) if (line ~ /"-cc1"/) found = line
    close(probe)
    sub(/ "-main-file-name" "null"/, "", found)
    if (found !~ / "\/dev\/null"$/) return ""
    sub(/ "\/dev\/null"$/, "", found)
    cc1Cache[cmd] = found
    cacheChanged = 1
    return found
}
FILENAME ~ /cc1\.tsv$/ { split($0, kv, "\t"); cc1Cache[kv[1]] = substr($0, length(kv[1]) + 2); next }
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
    print "rule checkgroup" > out "/build.ninja"
    print "  command = cd $dir && rm -f " ninja(out) "/$out.inc && $cc1 -header-include-file " ninja(out) "/$out.inc $in && awk -v t=$out '"'"'BEGIN { printf \"%s:\", t } { printf \" %s\", $$0 } END { print \"\" }'"'"' " ninja(out) "/$out.inc >" ninja(out) "/$out.d && touch " ninja(out) "/$out" > out "/build.ninja"
    print "  depfile = $out.d" > out "/build.ninja"
    print "  deps = gcc" > out "/build.ninja"
    print "  description = Compiling $count headers on their own, each alone" > out "/build.ninja"
    checked = 0
    groupCount = 0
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
        # only the header, syntax only.
        sub(/ -o [^ ]+ -c [^ ]+$/, "", cmd)
        ++checked
        compiler = cmd; sub(/ .*/, "", compiler); sub(/.*\//, "", compiler)
        if (compiler ~ /^clang/) {
            key = dir "\t" cmd
            if (!(key in group) || groupSize[group[key]] == 20) {
                group[key] = ++groupCount; groupDir[groupCount] = dir; groupCmd[groupCount] = cmd
            }
            g = group[key]
            groupInputs[g] = groupInputs[g] " " ninja(stubs "/" h ".cpp")
            ++groupSize[g]
            continue
        }
        stamp = "h" h ".ok"
        cmd = "echo '"'"'#include \"" f "\"'"'"' | " cmd " -fsyntax-only -MD -MT " stamp " -MF " out "/" stamp ".d -x c++ -"
        print "build " stamp ": check " ninja(f) > out "/build.ninja"
        print "  dir = " ninjavar(dir) > out "/build.ninja"
        print "  cmd = " ninjavar(cmd) > out "/build.ninja"
    }
    for (g = 1; g <= groupCount; ++g) {
        cc1 = cc1Of(groupCmd[g], groupDir[g])
        if (cc1 == "") { print "no compiler command for " groupCmd[g] > "/dev/stderr"; failed = 1; continue }
        # The driver tells the compiler proper to leave its memory to the exit,
        # which saves a single unit the frees; with a group of inputs each unit
        # then takes fresh pages, which the kernel zeroes. Freed, the next unit
        # reuses them: groups of 14-20 headers took 10-40% less CPU time and
        # half the memory, the whole check on two busy cores 322 CPU-s with
        # the flag and 300 s without.
        sub(/ "-disable-free"/, "", cc1)
        pch = ""
        if (match(groupCmd[g], /-include-pch -Xclang [^ ]+/)) pch = substr(groupCmd[g], RSTART + 21, RLENGTH - 21)
        print "build g" g ".ok: checkgroup" groupInputs[g] (pch != "" ? " | " ninja(pch) : "") > out "/build.ninja"
        print "  dir = " ninjavar(groupDir[g]) > out "/build.ninja"
        print "  cc1 = " ninjavar(cc1) > out "/build.ninja"
        print "  count = " groupSize[g] > out "/build.ninja"
    }
    # The cache is replaced whole: a run stopped half-way leaves the last
    # complete one, never a cut-off command for the next run to read.
    if (cacheChanged) {
        for (c in cc1Cache) printf "%s\t%s\n", c, cc1Cache[c] > (cacheFile ".new")
        close(cacheFile ".new")
        if (system("mv -f '"'"'" cacheFile ".new'"'"' '"'"'" cacheFile "'"'"'") != 0) failed = 1
    }
    printf "%d headers to compile on their own\n", checked
    exit failed
}' stubs="$OUT/stubs" cacheFile="$OUT/cc1.tsv" "$OUT/cc1.tsv" "$OUT/headers.txt" "$OUT/units.txt"

# The compiler's environment of the build's own compiles (the heap on
# transparent huge pages, CMakeLists.txt): a group of 20 headers took 10.7 s
# of CPU and 112,000 page faults without it, 5.4 s and 5,500 with it.
if [ -f "$BUILD/kadenzo-compiler-env.sh" ]; then
    . "$BUILD/kadenzo-compiler-env.sh"
fi

NINJA=$(command -v ninja || command -v ninja-build)
exec "$NINJA" -C "$OUT" -k 0 ${KADENZO_HEADER_CHECK_JOBS:+-j "$KADENZO_HEADER_CHECK_JOBS"}
