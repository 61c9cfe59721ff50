#!/usr/bin/env bash
# Builds the standard benchmark inputs from text every Debian machine has: system C headers and the Python library.
#
# usage: scripts/make-bench-inputs.sh [OUTDIR]      (default build/bench-inputs)
#
# OUTDIR/c-headers-50mb.h     exactly 50,000,000 bytes: /usr/include/**/*.h in byte order of path,
#                             each file ended by a newline, the list repeated if it is too short
# OUTDIR/python-lib-20mb.py   exactly 20,000,000 bytes, the same way from /usr/lib/python3*/**/*.py
#
# Beside each input, NAME.files lists the files it was built from and NAME.sha256 its checksum.
# An input that already exists with the right size is left alone.
set -euo pipefail
export LC_ALL=C

outdir=${1:-build/bench-inputs}
mkdir -p "$outdir"

# make_input NAME SIZE FIND-ARGS...: NAME from the files `find FIND-ARGS` prints, sorted.
make_input() {
    local name=$1 size=$2
    shift 2
    local out="$outdir/$name"
    if [[ -f $out && $(stat -c %s "$out") -eq $size ]]; then
        echo "bench inputs: $out already there ($size bytes)"
        return
    fi
    local list="$out.files" tmp="$out.tmp"
    find "$@" -type f -print0 | sort -z >"$list.z"
    tr '\0' '\n' <"$list.z" >"$list"
    local count
    count=$(wc -l <"$list")
    if [[ $count -eq 0 ]]; then
        rm -f "$list.z"
        echo "bench inputs: no files found for $name (find $*)" >&2
        exit 1
    fi
    # Every file ends with a newline, so that no two files share a line; `head` ends the endless
    # repetition once it has the bytes it wants; the broken pipe that stops the loop is expected,
    # so what the loop says on stderr is shown only when the input came out short.
    set +o pipefail
    while :; do
        xargs -0 sed -s -e '$a\' <"$list.z" || exit 0
    done 2>"$tmp.log" | head -c "$size" >"$tmp"
    set -o pipefail
    rm -f "$list.z"
    local got
    got=$(stat -c %s "$tmp")
    if [[ $got -ne $size ]]; then
        cat "$tmp.log" >&2
        rm -f "$tmp" "$tmp.log"
        echo "bench inputs: $name came out at $got bytes, not $size" >&2
        exit 1
    fi
    rm -f "$tmp.log"
    mv "$tmp" "$out"
    (cd "$outdir" && sha256sum "$name" >"$name.sha256")
    echo "bench inputs: made $out ($size bytes, $(wc -l <"$out") lines, from $count files;" \
         "sha256 $(cut -c1-16 "$out.sha256")...)"
}

make_input c-headers-50mb.h 50000000 /usr/include -name '*.h'
# The sizes the memory and load figures are taken at.
make_input c-headers-1mb.h 1000000 /usr/include -name '*.h'
make_input c-headers-20mb.h 20000000 /usr/include -name '*.h'
make_input c-headers-200mb.h 200000000 /usr/include -name '*.h'

shopt -s nullglob
python_dirs=(/usr/lib/python3*/)
shopt -u nullglob
if [[ ${#python_dirs[@]} -eq 0 ]]; then
    echo "bench inputs: no /usr/lib/python3* directory" >&2
    exit 1
fi
make_input python-lib-20mb.py 20000000 "${python_dirs[@]}" -name '*.py'
make_input python-lib-1mb.py 1000000 "${python_dirs[@]}" -name '*.py'
make_input python-lib-50mb.py 50000000 "${python_dirs[@]}" -name '*.py'
make_input python-lib-200mb.py 200000000 "${python_dirs[@]}" -name '*.py'
