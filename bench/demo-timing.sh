#!/usr/bin/env bash
# Times `qvdata demo --orders N` for each N given (default: 10000 and 100000), each into a
# fresh data folder under the build folder (build/bench/bench-data/demo-N/Data) and each
# capped at 15 minutes. A folder the command finished is marked complete, and
# bench/startup.sh starts the program on it rather than making it again.
#
#   bench/demo-timing.sh [N ...]       (BUILD=other/build to use another build folder)
#
# Prints one line per N: the seconds it took, or "over 15 min".
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
qvdata=$build/src/tools/qvdata/qvdata
[ -x "$qvdata" ] || { echo "no $qvdata: cmake --build build --target qvdata -j2" >&2; exit 1; }
[ $# -gt 0 ] || set -- 10000 100000

for n in "$@"; do
    folder=$build/bench/bench-data/demo-$n
    rm -rf "$folder"
    mkdir -p "$folder"
    start=$(date +%s%N)
    timeout 900 "$qvdata" demo "$folder/Data" --orders "$n" >"$folder/demo.log" 2>&1
    rc=$?
    end=$(date +%s%N)
    if [ $rc -eq 124 ]; then
        echo "qvdata demo --orders $n: over 15 min"
    elif [ $rc -ne 0 ]; then
        echo "qvdata demo --orders $n: failed (exit $rc), see $folder/demo.log"
    else
        touch "$folder/complete"
        awk -v n="$n" -v ns=$((end - start)) 'BEGIN { printf "qvdata demo --orders %s: %.1f s\n", n, ns / 1e9 }'
    fi
done
