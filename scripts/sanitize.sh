#!/usr/bin/env bash
# Builds the unit tests of platform/, common/ and modules/ (ctest label
# "unit", target unit_tests) once with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/) and once with ThreadSanitizer
# (build-tsan/), and runs them in the test environment of
# scripts/test-env.sh. Extra arguments go to ctest.
#
# A finding fails the run even when the test passes on its second try: every
# report is written to <tree>/sanitizer-reports/ and printed at the end.
# Leak checking is off (Qt, fontconfig and the sound server's client keep
# their caches until exit).
# Tests that mean nothing under a sanitizer (a resident-memory bound, the crash
# handler, Qt WebEngine's view) are not unit tests: they run in the main tree.
#
# ASAN_TESTS and TSAN_TESTS name other test programs instead (for example
# ASAN_TESTS="platform_tests draw_tests"); BUILD_JOBS limits the compile jobs
# and TEST_JOBS the tests run at once (default: one per core each).
# SANITIZERS="asan" or "tsan" builds and runs one tree only; SANITIZE_STEPS=build
# or run does one of the two steps (scripts/test.sh times them apart).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1

rc=0
for kind in ${SANITIZERS:-asan tsan}; do
  dir="$root/build-$kind"
  reports="$dir/sanitizer-reports"
  case "$kind" in
    asan)
      sanitize="address,undefined"
      test_options="-O0;-g1"
      batch=0
      tests="${ASAN_TESTS:-unit_tests}"
      export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:log_path=$reports/asan"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
      unset TSAN_OPTIONS
      ;;
    tsan)
      sanitize="thread"
      test_options="-O1;-g1"
      batch=16
      tests="${TSAN_TESTS:-unit_tests}"
      # die_after_fork=0: ThreadSanitizer would end a child forked from a test
      # program with threads (QProcess's) as soon as a thread starts in it.
      export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$root/scripts/tsan.supp:log_path=$reports/tsan"
      unset ASAN_OPTIONS UBSAN_OPTIONS
      ;;
  esac
  steps="${SANITIZE_STEPS:-build run}"
  if [[ " $steps " == *" build "* ]]; then
    echo "== $kind: building $tests in $dir"
    # -O1 with line tables only: quicker to build, and the reports still name
    # lines. Under ASan and UBSan the tests' own sources are not optimised at
    # all: most of their compile time went into optimising the instrumented test
    # macros (a batch of 9 media tests: 48.7 processor-seconds at -O1, 28.6 at
    # -O0), and none of it is hot code. Under TSan the gain was too small to see
    # in the whole tree (19.5 and 15.2 for that batch). Sources are compiled in
    # batches (scripts/unity-build.sh), without precompiled headers: with
    # batches, loading them cost more than it saved (ASan tree on one core: 1545
    # processor-seconds without, 1684 with). In the ASan tree each target is one
    # batch, whatever its size: without that header the outside headers are
    # parsed once per batch (the program's library under ASan: 82 processor-
    # seconds in four batches, 63 in one). The TSan tree keeps batches of 16 and
    # the tests at -O1: with either change its dialog test read the subtitle
    # clip's duration wrong, a fault not yet found.
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTAV_TEST_COMPILE_OPTIONS="$test_options" -DTAV_SANITIZE="$sanitize" \
      -DTAV_UNITY=ON -DTAV_UNITY_BATCH_SIZE="$batch" -DTAV_PCH=OFF >/dev/null || exit 1
    # shellcheck disable=SC2086
    "$root/scripts/unity-build.sh" "$dir" --target $tests -j "${BUILD_JOBS:-$(nproc)}" || exit 1
  fi
  [[ " $steps " == *" run "* ]] || continue
  echo "== $kind: running them"
  if [ "$tests" = unit_tests ]; then
    select=(-L unit)
  else
    select=(-R "^($(echo $tests | tr ' ' '|'))\$")
  fi
  rm -rf "$reports"
  mkdir -p "$reports"
  "$root/scripts/test-env.sh" "$root/scripts/ctest.sh" "$dir" "${select[@]}" --output-on-failure \
    -j "${TEST_JOBS:-$(nproc)}" --timeout 900 "$@" || rc=1
  # Warnings about the environment (no finding) are shown but do not fail.
  found=0
  for report in "$reports"/*; do
    [ -f "$report" ] || continue
    if grep -qE 'ERROR: (Address|Thread)Sanitizer|WARNING: ThreadSanitizer:|runtime error:' "$report"; then
      found=$((found + 1))
      echo "== $kind: finding in $report" >&2
    else
      echo "== $kind: note in $report" >&2
    fi
    sed 's/^/  | /' "$report" | head -n 80 >&2
  done
  if [ "$found" -gt 0 ]; then
    echo "== $kind: $found sanitizer report(s); the full texts are in $reports" >&2
    rc=1
  fi
done
exit "$rc"
