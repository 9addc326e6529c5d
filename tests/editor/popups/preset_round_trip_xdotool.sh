#!/bin/bash
# The preset round trip a user makes, with real X mouse clicks and key presses (xdotool) on the
# plug-in's editor opened by the test host in a virtual X server: save a preset, see it in the
# bar, change a parameter and see the bar change ("*"), step away and back, browse to the preset
# and load it, overwrite it after the question, and switch the theme.
#
#   tests/editor/popups/preset_round_trip_xdotool.sh <test host> <plugin (.vst3 bundle or VST 2.4 .so)>
#
# Needs Xvfb, xdotool, xprop and xev (scripts/install-deps.sh --display) and ImageMagick.
# Presets and settings go to a fresh temporary HOME. Exit status 0 when every check passed.
set -u

host=$(realpath "$1")
plugin=$(realpath "$2")
work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
userPresets="$HOME/.config/Glorvantide/Tromvelix/User Presets"
# shellcheck source=tests/editor/popups/xdotool_session.sh
. "$(dirname "$0")/xdotool_session.sh"
seeInputs=1
startDisplay
"$host" show-editor "$plugin" --seconds 300 --close-when "$work/close" --state "$work/state.bin" &
hostPid=$!
findEditorWindow 20

bar start
# Save.
clickAt 324 32                          # save button
typeName "Round Trip"
clickAt 320 512                         # Confirm
check "the preset file was saved" test -f "$userPresets/Round Trip.preset"
check "the bar shows the saved preset" differ saved start
cp "$userPresets/Round Trip.preset" "$userPresets/Another.preset"

# Change a parameter: the bar marks the preset modified.
dragAt 150 404 250 404                  # Spread
check "a parameter change marks the bar" differ modified saved

# Step away and back.
clickAt 372 32                          # next
check "next steps to another preset" differ away saved
clickAt 348 32                          # previous
check "previous steps back, unmodified" same back saved

# Browse to it and load it.
dragAt 250 404 150 404
clickAt 332 55                          # name: the browser
clickAt 296 160                         # Another
clickAt 296 192                         # Round Trip
clickAt 320 512                         # confirm
check "the browser loaded the preset" same browsed saved

# Overwrite after the question.
before=$(stat -c %Y.%s "$userPresets/Round Trip.preset")
sleep 1
dragAt 150 404 270 404
clickAt 324 32
typeName "Round Trip"
clickAt 320 512                         # Confirm: the question
capture "$work/question.png"
check "the overwrite question is shown" test -f "$work/question.png"
clickAt 320 512                         # Confirm: overwrite
overwritten() { [ "$(stat -c %Y.%s "$userPresets/Round Trip.preset")" != "$before" ]; }
check "the preset file was overwritten" overwritten
check "the bar shows the preset unmodified" same overwritten saved

# Switch the theme.
capture -crop 1x1+8+300 +repage "$work/dark.png"
clickAt 40 40                           # settings
clickAt 208 224                         # bright
clickAt 304 512                         # close
themeChanged() {
  capture -crop 1x1+8+300 +repage "$work/bright.png" &&
    [ "$(compare -metric AE "$work/dark.png" "$work/bright.png" null: 2>&1)" != "0" ]
}
check "the theme switched" themeChanged

closeEditor
check "the settings file holds the bright theme" grep -q 'theme="1"' "$HOME/.config/Glorvantide/Tromvelix/settings.xml"

reportChecks "preset round trip"
