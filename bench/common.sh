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

# The Debian packages of Russian documentation the real text is made of: about
# 40 MB of HTML and man pages, written by people, with most of their words in
# the dictionaries and many of them in several forms.
real_text_packages=(gimp-help-ru libreoffice-help-ru kicad-doc-ru manpages-ru
    developers-reference-ru maint-guide-ru aptitude-doc-ru doublecmd-help-ru)

# The folder the packages are downloaded to once and kept in between runs,
# outside the repository: they are never committed.
real_text_cache=${QUILLMARK_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark-bench}

# make_real_text CLI SIZE OUTPUT: a real Russian text of SIZE bytes (a size as
# head -c takes it: 100M) in windows-1251, built in $work from the packages
# above: the pages' text as `quillmark-cli strip` imports them, the man pages
# as groff sets them, the lines with Cyrillic letters kept, the whole repeated
# until it is SIZE long and cut at a line break. The vocabulary is real; the
# size comes from repeating. REAL_TEXT=FILE uses a text made before instead.
make_real_text() {
    local cli=$1 size=$2 output=$3
    if [ -n "${REAL_TEXT:-}" ]; then
        cp "$REAL_TEXT" "$output"
        return
    fi
    # The text made once is kept beside the packages: making it takes minutes.
    local debs="$real_text_cache/debs" root="$work/real-text" once="$real_text_cache/once.txt"
    mkdir -p "$debs" "$root/files"
    if [ ! -s "$once" ]; then
        local package
        for package in "${real_text_packages[@]}"; do
            compgen -G "$debs/${package}_*.deb" >/dev/null && continue
            (cd "$debs" && apt-get download "$package" >/dev/null 2>&1) || {
                echo "$(basename "$0"): apt-get download $package failed" >&2
                exit 1
            }
        done
        for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$root/files"; done
        {
            # A page it cannot read is left out.
            find "$root/files" -type f \( -name '*.html' -o -name '*.htm' \) -print0 | sort -z |
                xargs -0 -n 1 "$cli" strip 2>/dev/null || true
            find "$root/files" -type f -path '*/man/*' -name '*.gz' -print0 | sort -z |
                while IFS= read -r -d '' page; do
                    zcat "$page" | groff -k -t -mandoc -Tutf8 -P-cbou 2>/dev/null || true
                done
        } | LC_ALL=C.UTF-8 grep -a -P '\p{Cyrillic}' |
            iconv -c -f UTF-8 -t WINDOWS-1251 >"$once.part"
        mv "$once.part" "$once"
    fi
    local once_bytes wanted copies
    once_bytes=$(stat -c %s "$once")
    wanted=$(numfmt --from=iec "$size")
    copies=$(((wanted + once_bytes - 1) / once_bytes))
    for ((i = 0; i < copies; i++)); do cat "$once"; done >"$root/cut.txt"
    truncate -s "$wanted" "$root/cut.txt"
    # Whole lines only: the last, cut one goes.
    sed '$d' "$root/cut.txt" >"$output"
    echo "   real text: $once_bytes bytes of Russian documentation, repeated to $(stat -c %s "$output") bytes"
    rm -rf "$root"
}
