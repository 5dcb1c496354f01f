#!/bin/sh
# Builds the search benches from the optimized build and prints one table: each search of
# search_bench with the bare SQLCipher statement, the database manager, the window and the
# same statement on plain SQLite (limit_bench), with the ratios window/limit and
# window/manager; then the result list's fill figures of results_bench. The last line names
# the worst of each ratio. The benches run RUNS times (3 by default) one after the other, and
# each figure is the best of its runs: the machine's other work only ever adds to a time.
#   bench/compare.sh [--no-build]      (JOBS: parallel build jobs, 4 by default; RUNS)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-release"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [ "${1:-}" != "--no-build" ]; then
    (cd "$here" && cmake --preset release -DKARTOVIA_BENCH=ON >"$out/configure.log" 2>&1 &&
        cmake --build --preset release -j "${JOBS:-4}" --target search_bench results_bench limit_bench >"$out/build.log" 2>&1) || {
        cat "$out/configure.log" "$out/build.log" 2>/dev/null | tail -40 >&2
        echo "compare.sh: the optimized build failed" >&2
        exit 1
    }
fi

runs=${RUNS:-3}
run=1
while [ "$run" -le "$runs" ]; do
    for bench in search_bench results_bench limit_bench; do
        if ! "$build/bench/$bench" >>"$out/$bench.txt" 2>"$out/$bench.err"; then
            tail -20 "$out/$bench.err" >&2
            echo "compare.sh: $bench failed" >&2
            exit 1
        fi
    done
    run=$((run + 1))
done

# search_bench's table: "<search> / with size|without size  rows bare manager window ratio ratio";
# limit_bench's table: "<search>  rows limit".
awk -v limitfile="$out/limit_bench.txt" -v listfile="$out/results_bench.txt" '
function num(x) { return x + 0 }
BEGIN {
    inlimit = 0
    while ((getline line < limitfile) > 0) {
        if (line ~ /^plain SQLite limit/) { inlimit = 1; continue }
        if (line ~ /^[ \t]*$/) { inlimit = 0; continue }
        if (!inlimit) continue
        n = split(line, f, /[ \t]+/)
        name = f[1]; for (i = 2; i <= n - 2; i++) name = name " " f[i]
        if (!(name in limit) || num(f[n]) < limit[name]) limit[name] = num(f[n])
        limitrows[name] = f[n - 1]
    }
    inlist = 0
    while ((getline line < listfile) > 0) {
        if (line ~ /^100k documents/) { inlist = 1; continue }
        # the table ends where the output of the next run begins
        if (line !~ /^[A-Za-z][A-Za-z ]*[ \t]+[0-9.]+[ \t]+[0-9.]+[ \t]*$/) { inlist = 0; continue }
        if (!inlist) continue
        # "<name> <best ms> <x plain>": the line of the best run of each name
        n = split(line, f, /[ \t]+/)
        name = f[1]; for (i = 2; i <= n - 2; i++) name = name " " f[i]
        if (!(name in listms)) listnames[++lists] = name
        if (!(name in listms) || num(f[n - 1]) < listms[name]) { listms[name] = num(f[n - 1]); list[name] = line }
    }
    printf "%-34s %7s %9s %11s %10s %9s %13s %15s\n", "search over 100k documents", "rows", "bare ms",
           "manager ms", "window ms", "limit ms", "window/limit", "window/manager"
    worstlimit = 0; worstmanager = 0; searches = 0
}
# One line per search and run: the best of each column over the runs.
/ \/ with(out)? size / {
    n = split($0, f, /[ \t]+/)
    if (n < 9) next
    name = f[1]; for (i = 2; i <= n - 6; i++) name = name " " f[i]
    base = name; sub(/ \/ with(out)? size$/, "", base)
    if (!(base in limit)) next
    if (!(name in rows)) { names[++searches] = name; bases[name] = base; bare[name] = manager[name] = window[name] = 1e18 }
    rows[name] = f[n - 5]
    if (num(f[n - 4]) < bare[name]) bare[name] = num(f[n - 4])
    if (num(f[n - 3]) < manager[name]) manager[name] = num(f[n - 3])
    if (num(f[n - 2]) < window[name]) window[name] = num(f[n - 2])
}
END {
    for (s = 1; s <= searches; s++) {
        name = names[s]; base = bases[name]
        rl = limit[base] > 0 ? window[name] / limit[base] : 0
        rm = manager[name] > 0 ? window[name] / manager[name] : 0
        mark = (rows[name] == limitrows[base]) ? "" : "  (limit found " limitrows[base] " rows)"
        printf "%-34s %7s %9.1f %11.1f %10.1f %9.1f %13.2f %15.2f%s\n", name, rows[name], bare[name], manager[name],
               window[name], limit[base], rl, rm, mark
        if (rl > worstlimit) worstlimit = rl
        if (rm > worstmanager) worstmanager = rm
    }
    if (lists) {
        printf "\n"
        printf "%-34s\n", "result list (results_bench, 100k records, best run)"
        for (i = 1; i <= lists; i++) printf "  %s\n", list[listnames[i]]
    }
    if (!searches) { print "compare.sh: no search figures found" > "/dev/stderr"; exit 1 }
    printf "\nworst window/limit %.2f, worst window/manager %.2f\n", worstlimit, worstmanager
}' "$out/search_bench.txt"
