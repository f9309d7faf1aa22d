# Shared by the bench/compare scripts (sourced, not run): the tool check, the
# build, a scratch folder and the helpers that read hyperfine's figures.
#
#   bench_setup BUILD_DIR TARGET...   checks the tools, builds the targets and
#                                     makes the scratch folder $work

bench_setup() {
    local build=$1
    shift
    for tool in hyperfine /usr/bin/time cmake ninja; do
        if ! command -v "$tool" >/dev/null; then
            echo "$(basename "$0"): $tool is missing; scripts/setup installs it" >&2
            exit 1
        fi
    done

    echo "== building in $build"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUILLMARK_BUILD_BENCH=ON -DQUILLMARK_BUILD_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" --parallel 2 --target "$@" >/dev/null

    work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-compare.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

# The mean time of the n-th command of a hyperfine CSV export.
mean() { awk -F, -v row="$(($2 + 1))" 'NR == row { print $2 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() {
    awk -v value="$1" -v limit="$2" -v op="$3" 'BEGIN {
        ok = (op == "<=") ? value + 0 <= limit + 0 : value + 0 >= limit + 0
        print ok ? "met" : "MISSED" }'
}

# The peak resident memory, in kilobytes, of a command run once by the shell:
# for a pipeline, that of its largest process.
peak_rss() {
    /usr/bin/time -v -o "$work/time.txt" sh -c "$1" >/dev/null
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt"
}

# Peak memory in kilobytes over a file's size in bytes.
rss_over_size() { awk -v kb="$1" -v bytes="$2" 'BEGIN { printf "%.2f", kb * 1024 / bytes }'; }
