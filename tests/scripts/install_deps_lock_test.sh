#!/usr/bin/env bash
# scripts/install-deps.sh while another program holds the package manager's lock for a while, as
# the system's own updates do in the first minutes after boot: the script waits, says so once and
# goes on; it gives up once its bound has passed; any other failure fails at once. apt-get, sudo
# and dpkg-query are stand-ins on PATH, so the machine's own package manager is never touched.
#   install_deps_lock_test.sh <scripts/install-deps.sh>
set -euo pipefail
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs=$work/bin
mkdir -p "$stubs"

# Every package reads as missing, so the script always goes to apt-get.
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
# Notes every call of its step in "calls"; refuses with apt's own words while "<step>.held" exists
# in the work folder, noting each refusal in "refusals"; fails as told by "<step>.fails"; and
# otherwise notes its step in "steps".
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
for argument; do
  case $argument in update | install) step=$argument ;; esac
done
echo "$step" >>"$STUB_WORK/calls"
if [ -e "$STUB_WORK/$step.held" ]; then
  echo "$step" >>"$STUB_WORK/refusals"
  if [ "$step" = update ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  else
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  fi
  exit 100
fi
if [ -e "$STUB_WORK/$step.fails" ]; then
  echo "E: Unable to locate package cmake" >&2
  exit 100
fi
echo "$step" >>"$STUB_WORK/steps"
STUB
chmod +x "$stubs"/*

failures=0
fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# How many lines of the work file $1 name the step $2.
count() {
  if [ -e "$work/$1" ]; then grep -c "^$2\$" "$work/$1" || true; else echo 0; fi
}

# case name | step whose lock is held | held until the script has been refused twice, or for good
# (empty) | step that fails | the script's bound in seconds | expected: ok, or fails
cases=(
  "update waits for the lists lock|update|twice||60|ok"
  "install waits for the frontend lock|install|twice||60|ok"
  "a lock held past the bound fails|install|||3|fails"
  "another failure fails at once|||install|60|fails"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r case_name held held_until failing bound expected <<<"$entry"
  rm -f "$work"/*.held "$work"/*.fails "$work/steps" "$work/calls" "$work/refusals"
  [ -z "$held" ] || touch "$work/$held.held"
  [ -z "$failing" ] || touch "$work/$failing.fails"
  # The lock is let go once the script has met it, waited and met it again, however long the
  # machine takes to get there; two minutes is the safety net of a script that never comes.
  releaser=""
  if [ -n "$held_until" ]; then
    (
      for _ in $(seq 1200); do
        [ "$(count refusals "$held")" -lt 2 ] || break
        sleep 0.1
      done
      rm -f "$work/$held.held"
    ) &
    releaser=$!
  fi

  start=$SECONDS
  status=0
  STUB_WORK=$work TROMVELIX_APT_LOCK_WAIT=$bound PATH="$stubs:$PATH" bash "$script" >"$work/out" 2>&1 || status=$?
  took=$((SECONDS - start))
  [ -z "$releaser" ] || wait "$releaser"
  waits=$(grep -c 'Waiting for the package manager' "$work/out" || true)

  if [ "$expected" = ok ]; then
    [ $status -eq 0 ] || fail "exit status $status: $(cat "$work/out")"
    [ "$(cat "$work/steps" 2>/dev/null | tr '\n' ' ')" = "update install " ] || fail "steps run: $(cat "$work/steps" 2>/dev/null)"
    [ "$waits" -eq 1 ] || fail "announced the wait $waits times: $(cat "$work/out")"
    [ "$(count refusals "$held")" -ge 2 ] || fail "went on after $(count refusals "$held") refusal(s)"
  else
    [ $status -ne 0 ] || fail "succeeded: $(cat "$work/out")"
    grep -q '^E: ' "$work/out" || fail "apt's error not shown: $(cat "$work/out")"
    if [ -n "$held" ]; then
      [ "$waits" -eq 1 ] || fail "announced the wait $waits times: $(cat "$work/out")"
      # The script tries every 3 s, so a slow machine only makes for fewer tries.
      tries=$(count refusals "$held")
      [ $took -ge "$bound" ] && [ "$tries" -le $((bound / 3 + 2)) ] ||
        fail "gave up after $took s and $tries tries, the bound being $bound s"
    else
      [ "$waits" -eq 0 ] || fail "waited on a failure that is no lock: $(cat "$work/out")"
      [ "$(count calls "$failing")" -eq 1 ] || fail "tried $(count calls "$failing") times"
    fi
  fi
done

[ $failures -eq 0 ] || exit 1
echo "install-deps lock checks passed"
