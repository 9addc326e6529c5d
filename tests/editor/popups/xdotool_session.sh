# shellcheck shell=bash
# Sourced by the scripts that drive the plug-in's editor with real X mouse clicks and key presses
# (xdotool) in a virtual X server of their own: the display, the editor window, the input and the
# captures of the preset bar. The Linux test host and the Windows one under Wine share it.
#
# The sourcing script sets `work` (a fresh temporary folder, removed on exit unless KEEP_WORK is
# set), calls startDisplay, starts the test host with `--close-when "$work/close"` in the background
# as `hostPid`, calls findEditorWindow, then clicks and checks. It may set `beforeDisplayStops` to a
# command that runs once the host has gone and before the X server stops.
#
# With `seeInputs=1`, each input waits until the window shows its effect, and findEditorWindow until
# the window shows the panel: so a busy machine only makes the run slower. Without it (under Wine,
# whose windows keep their first picture, so nothing can be seen) each input gets half a second.
# Needs Xvfb, xdotool, xprop and xev (scripts/install-deps.sh --display) and ImageMagick.

failures=0

# Passes when the command succeeds within half a minute (the window repaints asynchronously, and a
# busy machine can put that off for seconds).
check() { # description, command...
  local what=$1; shift
  for _ in $(seq 150); do
    if "$@"; then echo "ok: $what"; return; fi
    sleep 0.2
  done
  echo "FAILED: $what"
  failures=$((failures + 1))
}

# Prints the outcome; the status is 0 when every check passed.
reportChecks() { # name of the run
  [ "$failures" -eq 0 ] && echo "$1: passed" || echo "$1: $failures check(s) failed"
  [ "$failures" -eq 0 ]
}

sessionCleanup() {
  touch "$work/close"
  [ -n "${hostPid:-}" ] && wait "$hostPid" 2>/dev/null
  [ -n "${beforeDisplayStops:-}" ] && $beforeDisplayStops
  kill "${keeper:-}" "${xvfb:-}" 2>/dev/null
  [ -n "${xvfb:-}" ] && wait "$xvfb" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}

# A virtual X server on a free display, made ready for a window without a window manager.
startDisplay() {
  # The server picks a free display number and writes it to the file.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  trap sessionCleanup EXIT
  # Half a minute for each, which only a busy machine needs.
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$work/display")
  for _ in $(seq 300); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done

  # With no window manager, the window-manager atoms must exist before the framework opens a
  # window, and a client must stay connected so the server keeps them.
  xev -root >/dev/null 2>&1 &
  keeper=$!
  for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
              _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 8s -set "$atom" x
    xprop -root -remove "$atom"
  done
}

# Waits up to the given seconds for the test host's editor window to show and sets `window`; exits
# on none. Only a shown window counts: the framework makes the window once more when it gives it a
# native title bar, and the first one, never shown, lives only for a moment.
findEditorWindow() { # seconds
  window=
  for _ in $(seq $(($1 * 5))); do
    window=$(xdotool search --onlyvisible --name "Tromvelix Test Host Editor" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "FAILED: no editor window"; exit 1; }
  if [ "${seeInputs:-0}" = 1 ]; then
    check "the editor window shows the panel" showsPanel
  else
    sleep 1
  fi
}

# The window holds the panel's many colours, not only a background.
showsPanel() {
  capture "$work/panel.png" && [ "$(identify -format %k "$work/panel.png" 2>/dev/null || echo 0)" -ge 64 ]
}

# Asks the host to close the editor and checks that it exits cleanly.
closeEditor() {
  touch "$work/close"
  wait "$hostPid"
  local hostStatus=$?
  hostPid=
  check "the host closed the editor cleanly" test "$hostStatus" -eq 0
}

# Gives an input (a command) and lets the host take it before the next one: waits until the window
# no longer looks as it did before the input, or, where inputs are not seen, half a second. An
# input whose effect does not show lets the run go on after half a minute, with a note.
input() { # command...
  if [ "${seeInputs:-0}" != 1 ]; then
    "$@"
    sleep 0.5
    return
  fi
  capture "$work/before-input.png" || return 1
  "$@"
  for _ in $(seq 150); do
    capture "$work/after-input.png" &&
      [ "$(compare -metric AE "$work/before-input.png" "$work/after-input.png" null: 2>&1)" != "0" ] && return 0
    sleep 0.2
  done
  echo "note: the window did not change after: $*"
}
clickAt() { input xdotool mousemove --window "$window" "$1" "$2" click 1; }
dragAt() { # x0 y0 x1 y1
  input xdotool mousemove --window "$window" "$1" "$2" mousedown 1 mousemove --window "$window" "$3" "$4" mouseup 1
}
# A capture of the window (ImageMagick's import arguments after the window's); fails rather than
# waits for ever, as import does, when the window has gone.
capture() { timeout 60 import -window "$window" "$@"; }
# The preset bar's name (88 x 22 at 288, 44 on the 416 x 576 canvas) as an image.
bar() { capture -crop 88x22+288+44 +repage "$work/$1.png"; }
# Captures the bar as $1 and compares it with the capture $2.
same() { bar "$1" && [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
differ() { bar "$1" && [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" != "0" ]; }
typeName() {
  clickAt 208 312                       # the name entry opens its editor
  input replaceText "$1"
}
replaceText() {
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}
