#!/usr/bin/env bash
# The release package as a user gets it: the zip made afresh, unpacked into a
# new folder of a fresh Wine prefix, an empty Dorvex.ini put beside
# Dorvex.exe, and package_tests.exe run against that folder on a display of
# its own. The prefix is removed again when the tests pass.
# Usage: run.sh BUILD_DIR PACKAGE_NAME
set -uo pipefail
build=$(cd "$1" && pwd) package=$2
source "$(dirname "$0")/../../scripts/wine-env"

if ! log=$(cmake --build "$build" --target package 2>&1); then
    echo "$log"
    exit 1
fi

work="$build/package-test"
rm -rf "$work" && mkdir -p "$work" || exit 1
wine_use_prefix "$work/wineprefix"
export DORVEX_WINEPREFIX="$WINEPREFIX"  # for wine-run
wine_start_display 1920x1080 || exit 1
trap wine_stop EXIT
wine_make_prefix

folder="$WINEPREFIX/drive_c/Dorvex"
mkdir "$folder" && (cd "$folder" && cmake -E tar xf "$build/$package.zip") || exit 1
: >"$folder/$package/Dorvex.ini"

export DORVEX_PACKAGE_FOLDER="C:\\Dorvex\\$package"
"$build/wine-run" "$build/bin/package_tests.exe" --gtest_brief=1 || exit 1
wine_stop
rm -rf "$work"
