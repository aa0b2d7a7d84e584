#!/usr/bin/env bash
# Start-up to the painted job board: the program launched on a demo data folder of N orders
# under Xvfb and openbox, timed from the launch to the first painting of the board's grid
# (the program reports that moment itself when OSTREVAN_STARTUP_TIMES=1, see
# src/app/Startup.h). Five launches for each N; prints each launch, the median per N, and
# the ratio of the last N's median to the first's (target: 100,000 within 1.5 times 300).
#
#   bench/startup.sh [N ...]      (default: 300 100000; BUILD=other/build, RUNS=5,
#                                  DISPLAY_NO=57 for the Xvfb display number)
#
# An argument naming a folder that holds Data/QVData.sqlite is started on as it is.
#
# The data folders are made with `qvdata demo --orders N` once and kept in the build folder
# (build/bench/bench-data/demo-N, shared with bench/demo-timing.sh). The program's own
# settings go to a scratch folder (XDG_CONFIG_HOME), so the user's are neither read nor
# changed. The "Font Missing" question, asked as the window first shows when that font is
# not installed, is left unanswered: the board paints behind it, and each launch is ended
# once it has. The steps start-up took are kept in build/bench/bench-data/demo-N/startup-K.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
runs=${RUNS:-5}
display=:${DISPLAY_NO:-57}
program=$build/src/app/ostrevan
qvdata=$build/src/tools/qvdata/qvdata
for exe in "$program" "$qvdata"; do
    [ -x "$exe" ] || { echo "no $exe: cmake --build build --target ostrevan qvdata -j2" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- 300 100000

now_ms() { date +%s%3N; }

scratch=$(mktemp -d /tmp/ostrevan-startup-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The median of the numbers given, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A medians
for n in "$@"; do
    folder=$build/bench/bench-data/demo-$n
    if [ -f "$n/Data/QVData.sqlite" ]; then
        folder=$(cd "$n" && pwd)
    elif [ ! -f "$folder/complete" ]; then
        echo "making the demo data folder of $n orders..." >&2
        rm -rf "$folder"
        mkdir -p "$folder"
        "$qvdata" demo "$folder/Data" --orders "$n" >"$folder/demo.log" 2>&1
        touch "$folder/complete"
    fi
    printf '007\r\n' >"$folder/TID.txt"
    mkdir -p "$folder/Reports"
    cp "$top"/src/reports/templates/*.fr3 "$folder/Reports/"

    times=()
    for k in $(seq "$runs"); do
        log=$folder/startup-$k.log
        start=$(now_ms)
        (cd "$folder" && exec env DISPLAY="$display" XDG_CONFIG_HOME="$scratch" OSTREVAN_SERVER_ROOT= \
            OSTREVAN_STARTUP_TIMES=1 "$program" >"$log" 2>&1) &
        pid=$!
        painted=
        for _ in $(seq 6000); do  # up to 10 minutes
            painted=$(sed -n 's/^board painted at \([0-9]*\)$/\1/p' "$log")
            [ -n "$painted" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if [ -z "$painted" ]; then
            echo "N=$n launch $k: the board was not painted, see $log" >&2
            exit 1
        fi
        times+=($((painted - start)))
        echo "N=$n launch $k: $((painted - start)) ms"
    done
    medians[$n]=$(printf '%s\n' "${times[@]}" | median)
    echo "N=$n median of $runs launches: ${medians[$n]} ms"
done

first=$1
last=${!#}
if [ "$first" != "$last" ]; then
    awk -v a="${medians[$first]}" -v b="${medians[$last]}" -v n="$first" -v m="$last" \
        'BEGIN { r = b / a; printf "start-up to the painted board: %s orders %.0f ms, %s orders %.0f ms, ratio %.2f%s\n", n, a, m, b, r, r <= 1.5 ? "" : "  over target" }'
fi
