#!/usr/bin/env bash
# The windows at 96, 120, 144 and 192 dpi: one Wine prefix per DPI (its
# LogPixels set, the server restarted to take it), so the runs stay apart;
# dpi_tests.exe runs in each on a display of its own. With SCREENSHOTS=FOLDER
# the 144-dpi run saves its screenshots there as PNG files.
# Usage: run.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/wine-env"
status=0
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for dpi in 96 120 144 192; do
    work="$build/dpi/$dpi"
    mkdir -p "$work" || exit 1
    wine_use_prefix "$work/wineprefix"
    export DORVEX_WINEPREFIX="$WINEPREFIX"  # for wine-run
    # A copy of the build's prefix is quicker to get than a new one.
    if [ ! -f "$WINEPREFIX/system.reg" ] && [ -f "$build/wineprefix/system.reg" ]; then
        cp -a "$build/wineprefix/." "$WINEPREFIX/"
        rm -f "$WINEPREFIX/dorvex-dpi"
    fi
    # The screens such scaling comes with: full HD up to 125 %, 1440p at 150 %,
    # 4K at 200 %.
    case $dpi in
        144) screen=2560x1440 ;;
        192) screen=3840x2160 ;;
        *) screen=1920x1080 ;;
    esac
    wine_start_display "$screen" || exit 1
    wine_make_prefix
    wine_unmanaged_windows
    wine_japanese_font
    if ! grep -qs "^$dpi\$" "$WINEPREFIX/dorvex-dpi"; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
            /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        echo "$dpi" >"$WINEPREFIX/dorvex-dpi"
    fi
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wine_keep_server
    if [ "$dpi" = 144 ] && [ -n "${SCREENSHOTS:-}" ]; then
        export DORVEX_SCREENSHOTS
        DORVEX_SCREENSHOTS=$(winepath -w "$shots")
    else
        unset DORVEX_SCREENSHOTS
    fi
    echo "run.sh: $dpi dpi"
    "$build/wine-run" "$build/bin/dpi_tests.exe" --gtest_brief=1 || status=1
    wine_stop
done
if [ -n "${SCREENSHOTS:-}" ]; then
    mkdir -p "$SCREENSHOTS"
    for f in "$shots"/*.bmp; do
        [ -f "$f" ] && convert "$f" "$SCREENSHOTS/$(basename "${f%.bmp}")_144dpi.png"
    done
fi
exit $status
