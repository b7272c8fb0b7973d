#!/usr/bin/env bash
# scripts/ctest.sh on a scratch project of shell tests: a sound test that
# fails once passes on its second run; a sound test that always fails, and
# any other test that fails once, fail the run; a failure outside the sound
# tests keeps a failed sound test from running again; a long list of sound
# tests does not hide one.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ctest-retry.XXXXXX")" || exit 1
trap 'rm -rf "$scratch"' EXIT
runs="$scratch/runs"
mkdir -p "$scratch/src" "$runs"
# Each test counts its runs in runs/NAME; a flaky one passes from its second.
cat >"$scratch/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(retry NONE)
enable_testing()
function(shell_test name labels script)
  add_test(NAME \${name} COMMAND sh -c "n=\\\$(cat $runs/\${name} 2>/dev/null || echo 0); echo \\\$((n + 1)) >$runs/\${name}; \${script}")
  if(labels)
    set_tests_properties(\${name} PROPERTIES LABELS "\${labels}")
  endif()
endfunction()
shell_test(plain_ok "" "true")
shell_test(plain_flaky "" "[ \\\$n -ge 1 ]")
shell_test(sound_flaky "sound;unit" "[ \\\$n -ge 1 ]")
shell_test(sound_broken "sound" "false")
# Many sound tests listed after the flaky one: the lookup must not stop
# reading the list early.
foreach(i RANGE 2000)
  add_test(NAME sound_pad_\${i} COMMAND true)
  set_tests_properties(sound_pad_\${i} PROPERTIES LABELS sound)
endforeach()
CMAKE
cmake -S "$scratch/src" -B "$scratch/build" >/dev/null || exit 1

failures=0
# expect RC SELECTION RUNS: the run's exit status (0 or 1) and each selected
# test's number of runs, as "name=N ...".
expect() {
  local want_rc="$1" select="$2" want_runs="$3" rc got name
  rm -f "$runs"/*
  "$root/scripts/ctest.sh" "$scratch/build" -R "$select" >"$scratch/out" 2>&1
  rc=$?
  [ "$rc" = 0 ] || rc=1
  got=""
  for name in $(echo "$want_runs" | sed 's/=[0-9]*//g'); do
    got+="$name=$(cat "$runs/$name" 2>/dev/null || echo 0) "
  done
  if [ "$rc" = "$want_rc" ] && [ "${got% }" = "$want_runs" ]; then
    echo "ok: $select"
  else
    echo "FAILED: $select: exit $rc, runs $got (wanted exit $want_rc, runs $want_runs)"
    sed 's/^/  | /' "$scratch/out"
    failures=$((failures + 1))
  fi
}
expect 0 '^(plain_ok|sound_flaky)$' "plain_ok=1 sound_flaky=2"
expect 1 '^sound_broken$' "sound_broken=2"
expect 1 '^(plain_ok|plain_flaky)$' "plain_ok=1 plain_flaky=1"
expect 1 '^(plain_flaky|sound_flaky)$' "plain_flaky=1 sound_flaky=1"
# The caller's label choice still holds on the second run.
rm -f "$runs"/*
"$root/scripts/ctest.sh" "$scratch/build" -L unit >/dev/null 2>&1
if [ "$?" = 0 ] && [ "$(cat "$runs/sound_flaky")" = 2 ] && [ ! -e "$runs/sound_broken" ]; then
  echo "ok: -L unit"
else
  echo "FAILED: -L unit"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ]
