#!/usr/bin/env bash
# Changes on a real desktop of two or three monitors. For each layout an Xvfb
# hosts a Xephyr whose screens are joined by Xinerama (RandR off), which Wine
# shows as monitors; monitor_tests.exe runs there with a Wine prefix of its own.
# Where the desktop starts at the primary monitor's corner, a Wine virtual
# desktop over both heads then shows the wallpaper as set, and a screenshot of
# each head must equal that monitor's part of save_wp.bmp (which the program
# has checked against the monitor's image).
# Usage: run.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/wine-env"
work="$build/monitors"
mkdir -p "$work" || exit 1
wine_use_prefix "$work/wineprefix"
export DORVEX_WINEPREFIX="$WINEPREFIX"  # for wine-run

# name | Xephyr screens (-origin places the next screen on the X desktop) |
# the monitors Wine makes of them: left,top,right,bottom, monitor 0 first.
# Wine puts Xinerama screen 0 at (0, 0) as the primary monitor; a screen
# left of or above it gets negative coordinates.
layouts=(
    "right|-screen 1280x1024 -screen 1920x1080|0,0,1280,1024;1280,0,3200,1080"
    "left|-origin 1920,0 -screen 1280x1024 -origin 0,0 -screen 1920x1080|0,0,1280,1024;-1920,0,0,1080"
    "above|-origin 0,1080 -screen 1280x1024 -origin 0,0 -screen 1920x1080|0,0,1280,1024;0,-1080,1920,0"
    "three|-origin 800,0 -screen 1280x1024 -origin 2080,0 -screen 1920x1080 -origin 0,0 -screen 800x600|0,0,1280,1024;1280,0,3200,1080;-800,0,0,600"
)

# The Xvfb (wine_start_display) hosts the Xephyr, whose display Wine uses.
xephyr=""
stop_all() {
    wine_stop
    if [ -n "$xephyr" ]; then kill "$xephyr" >/dev/null 2>&1 || true; fi
    xephyr=""
}
trap stop_all EXIT

# start_xephyr SCREEN_OPTIONS: a Xephyr on DISPLAY with those screens, joined
# by Xinerama, without RandR; DISPLAY becomes its display.
start_xephyr() {
    local number_file="$work/xephyr-display"
    rm -f "$number_file"
    # shellcheck disable=SC2086 # the screen options are words
    setsid Xephyr +xinerama -extension RANDR $1 -displayfd 3 -nolisten tcp 3>"$number_file" </dev/null \
        >/dev/null 2>&1 &
    xephyr=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    [ -s "$number_file" ] || { echo "run.sh: Xephyr did not start"; return 1; }
    export DISPLAY=":$(head -n 1 "$number_file")"
}

# compare_heads FOLDER MONITORS: a screenshot of the desktop, each head cut out
# and compared with the same rectangle of save_wp.bmp; retried while the
# virtual desktop is still drawing, for at most 30 seconds.
compare_heads() {
    local folder=$1 monitors=$2 shot="$1/screen.png" deadline=$((SECONDS + 30)) report
    while :; do
        report=""
        import -display "$DISPLAY" -window root "$shot"
        local m l t r b
        for m in ${monitors//;/ }; do
            IFS=, read -r l t r b <<<"$m"
            local geometry="$((r - l))x$((b - t))+$l+$t" differing
            differing=$(compare -metric AE "$shot[$geometry]" "$folder/save_wp.bmp[$geometry]" null: 2>&1) || true
            [ "$differing" = "0" ] || report+=" head $geometry: $differing pixels differ;"
        done
        [ -z "$report" ] && return 0
        if [ $SECONDS -ge $deadline ]; then
            echo "run.sh: the screenshot does not show the wallpaper:$report (see $shot)"
            return 1
        fi
        sleep 1
    done
}

failed=0
for layout in "${layouts[@]}"; do
    IFS='|' read -r name screens monitors <<<"$layout"
    echo "== $name: $monitors"
    wine_start_display 3840x2160 && start_xephyr "$screens" || exit 1

    folder="$work/$name"
    status=0
    DORVEX_EXPECTED_MONITORS="$monitors" DORVEX_MONITOR_FOLDER="Z:${folder//\//\\}" \
        "$build/wine-run" "$build/bin/monitor_tests.exe" --gtest_brief=1 || status=1
    # Without negative coordinates the desktop starts at (0, 0), where a
    # virtual desktop starts its tiles too.
    if [ $status -eq 0 ] && [[ "$monitors" != *-* ]]; then
        width=$(echo "$monitors" | tr ';' '\n' | cut -d, -f3 | sort -n | tail -n 1)
        height=$(echo "$monitors" | tr ';' '\n' | cut -d, -f4 | sort -n | tail -n 1)
        wine explorer "/desktop=heads,${width}x${height}" ping -n 600 127.0.0.1 >/dev/null 2>&1 &
        compare_heads "$folder" "$monitors" || status=1
    fi
    stop_all
    [ $status -eq 0 ] || failed=1
done
exit $failed
