#!/usr/bin/env bash
# What the game costs while nobody touches it: each screen is opened in a window on its own Xvfb display,
# left alone to settle, then the CPU time of the whole process (all its threads) is read from /proc over a
# measured stretch and printed as a share of one core.
#
#   bench/bench_idle.sh [--seconds S] [--settle S] [--driver software|opengl] [--program PATH] SCREEN...
#
# SCREEN is a screen name for --start (Main_Scrren, Level_Screen, View_3, ...), or "demo" for the demo
# program beside it (a scene where nothing moves). Defaults: 30 s measured after 6 s of settling, both
# drivers, build/programs/desktop/vexlora, the screens Main_Scrren View_1 Level_Screen demo.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=30
settle=6
drivers=(software opengl)
program="$root/build/programs/desktop/vexlora"
screens=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --driver) drivers=("$2"); shift 2 ;;
        --program) program="$2"; shift 2 ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) screens+=("$1"); shift ;;
    esac
done
((${#screens[@]})) || screens=(Main_Scrren View_1 Level_Screen demo)
command -v Xvfb >/dev/null || { echo "bench_idle: Xvfb is not installed" >&2; exit 1; }
[[ -x "$program" ]] || { echo "bench_idle: no program at $program" >&2; exit 1; }

scratch="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
    [[ -n "$game" ]] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x720x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 display <&"$displayfd" || { echo "bench_idle: Xvfb did not start" >&2; exit 1; }

ticks="$(getconf CLK_TCK)"
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

printf '%-14s %-9s %8s\n' screen driver "% core"
for driver in "${drivers[@]}"; do
    for screen in "${screens[@]}"; do
        rm -rf "$scratch/data"
        if [[ "$screen" == demo ]]; then
            command=("$(dirname "$program")/vexlora-demo")
        else
            command=("$program" --start "$screen")
        fi
        DISPLAY=":$display" SDL_RENDER_DRIVER="$driver" SDL_AUDIODRIVER=dummy \
            "${command[@]}" --data-dir "$scratch/data" >"$scratch/game.log" 2>&1 &
        game=$!
        sleep "$settle"
        kill -0 "$game" 2>/dev/null || { echo "bench_idle: $screen ended early:" >&2; cat "$scratch/game.log" >&2; exit 1; }
        before="$(cpuTicks "$game")"
        sleep "$seconds"
        after="$(cpuTicks "$game")"
        kill "$game"
        wait "$game" 2>/dev/null || true
        game=""
        awk -v s="$screen" -v d="$driver" -v t=$((after - before)) -v hz="$ticks" -v secs="$seconds" \
            'BEGIN { printf "%-14s %-9s %7.1f%%\n", s, d, 100 * t / hz / secs }'
    done
done
