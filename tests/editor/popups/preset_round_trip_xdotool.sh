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
failures=0

# Passes when the command succeeds within five seconds (the window repaints asynchronously).
check() { # description, command...
  local what=$1; shift
  for _ in $(seq 25); do
    if "$@"; then echo "ok: $what"; return; fi
    sleep 0.2
  done
  echo "FAILED: $what"
  failures=$((failures + 1))
}

# The server picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
cleanup() {
  touch "$work/close"
  [ -n "${hostPid:-}" ] && wait "$hostPid" 2>/dev/null
  kill "${keeper:-}" "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done

# With no window manager, the window-manager atoms must exist before the framework opens a window,
# and a client must stay connected so the server keeps them.
xev -root >/dev/null 2>&1 &
keeper=$!
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
  xprop -root -f "$atom" 8s -set "$atom" x
  xprop -root -remove "$atom"
done

"$host" show-editor "$plugin" --seconds 300 --close-when "$work/close" --state "$work/state.bin" &
hostPid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name "Tromvelix Test Host Editor" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "FAILED: no editor window"; exit 1; }
sleep 1

settle() { sleep 0.5; }
clickAt() { xdotool mousemove --window "$window" "$1" "$2" click 1; settle; }
dragAt() { # x0 y0 x1 y1
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1 mousemove --window "$window" "$3" "$4" mouseup 1
  settle
}
# The preset bar's name (88 x 22 at 288, 44 on the 416 x 576 canvas) as an image.
bar() { import -window "$window" -crop 88x22+288+44 +repage "$work/$1.png"; }
# Captures the bar as $1 and compares it with the capture $2.
same() { bar "$1" && [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
differ() { bar "$1" && [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" != "0" ]; }
typeName() {
  clickAt 208 312                       # the name entry opens its editor
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  settle
}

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
import -window "$window" "$work/question.png"
check "the overwrite question is shown" test -f "$work/question.png"
clickAt 320 512                         # Confirm: overwrite
overwritten() { [ "$(stat -c %Y.%s "$userPresets/Round Trip.preset")" != "$before" ]; }
check "the preset file was overwritten" overwritten
check "the bar shows the preset unmodified" same overwritten saved

# Switch the theme.
import -window "$window" -crop 1x1+8+300 +repage "$work/dark.png"
clickAt 40 40                           # settings
clickAt 208 224                         # bright
clickAt 304 512                         # close
themeChanged() {
  import -window "$window" -crop 1x1+8+300 +repage "$work/bright.png" &&
    [ "$(compare -metric AE "$work/dark.png" "$work/bright.png" null: 2>&1)" != "0" ]
}
check "the theme switched" themeChanged

touch "$work/close"
wait "$hostPid"
hostStatus=$?
hostPid=
check "the host closed the editor cleanly" test "$hostStatus" -eq 0
check "the settings file holds the bright theme" grep -q 'theme="1"' "$HOME/.config/Glorvantide/Tromvelix/settings.xml"

[ "$failures" -eq 0 ] && echo "preset round trip: passed" || echo "preset round trip: $failures check(s) failed"
[ "$failures" -eq 0 ]
