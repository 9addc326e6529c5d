#!/bin/bash
# The shorter preset round trip on the Windows binaries: the Windows test host under Wine opens the
# plug-in's editor in a virtual X server, and real X mouse clicks (xdotool) save a preset with the
# default name. The preset file must appear in the prefix's user presets folder and the host must
# close cleanly.
#
# The bar is not checked here: Wine 8's IDXGIOutput::WaitForVBlank is a stub, and the framework's
# Windows window flushes its repaints only on that v-blank, so under this Wine the editor keeps its
# first picture. The Linux round trip checks the bar.
#
#   tests/windows/wine_preset_round_trip.sh <tromvelix_test_host.exe> <plugin (.vst3 binary or .dll)>
#
# Runs in the Wine prefix named by TROMVELIX_WINEPREFIX (the wine_prefix test makes it); nothing
# else may run in it meanwhile. Exit status 0 when every check passed.
set -u

host=$(realpath "$1")
plugin=$(realpath "$2")
[ -n "${TROMVELIX_WINEPREFIX:-}" ] || { echo "FAILED: TROMVELIX_WINEPREFIX is not set"; exit 1; }
export WINEPREFIX=$TROMVELIX_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)

# Wine names the profile after the Unix user.
profile="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}"
[ -d "$profile" ] || { echo "FAILED: no Wine profile $profile"; exit 1; }
userPresets="$profile/AppData/Roaming/Glorvantide/Tromvelix/User Presets"
# A preset left by an earlier run would turn the save into the overwrite question.
rm -f "$userPresets/untitled.preset"

# Wine's Z: drive is the Unix root.
windowsPath() { printf 'Z:%s' "${1//\//\\}"; }

# shellcheck source=tests/editor/popups/xdotool_session.sh
. "$(dirname "$0")/../editor/popups/xdotool_session.sh"
# Wine's server and desktop process outlive the host for a moment; they must go before the display.
stopWine() { timeout 30 wineserver -w || wineserver -k; }
beforeDisplayStops=stopWine
startDisplay
wine "$(windowsPath "$host")" show-editor "$(windowsPath "$plugin")" --seconds 240 \
  --close-when "$(windowsPath "$work/close")" >"$work/host.log" 2>&1 &
hostPid=$!
# The first window under Wine takes a while: the prefix starts its services.
findEditorWindow 60
# The picture cannot show when the window is ready for input, nor when the pop-up has opened.
sleep 2

clickAt 324 32                          # save button
sleep 1
clickAt 320 512                         # Confirm, with the default name
check "the preset file was saved in the prefix" grep -qs "<TROMVELIX" "$userPresets/untitled.preset"

closeEditor
[ "$failures" -eq 0 ] || cat "$work/host.log"
reportChecks "preset round trip under Wine"
