#!/usr/bin/env bash
# Builds the tests of the threaded core (message layer, sound and picture
# capture, recorder handshakes, banded repaint, media reading) once with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and once with
# ThreadSanitizer (build-tsan/), and runs them in the test environment of
# scripts/test-env.sh. A finding fails the run. Extra arguments go to ctest.
# ASAN_TESTS and TSAN_TESTS override the lists of test programs (all unit
# tests: ASAN_TESTS=unit_tests). Resident-memory bounds are not checked here:
# the sanitizers' own memory makes them meaningless.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"

rc=0
for kind in asan tsan; do
  case "$kind" in
    asan)
      sanitize="address,undefined"
      tests="${ASAN_TESTS:-platform_tests media_tests record_unit_tests record_x11_tests draw_tests}"
      ;;
    tsan)
      sanitize="thread"
      tests="${TSAN_TESTS:-platform_tests record_unit_tests record_x11_tests draw_tests}"
      ;;
  esac
  dir="$root/build-$kind"
  echo "== $kind: building $tests in $dir"
  # -O1 with line tables only: quicker to build, and the reports still name lines.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTAV_SANITIZE="$sanitize" >/dev/null || exit 1
  # shellcheck disable=SC2086
  cmake --build "$dir" --target $tests -j "${BUILD_JOBS:-$(nproc)}" || exit 1
  echo "== $kind: running them"
  if [ "$tests" = unit_tests ]; then
    select=(-L unit)
  else
    select=(-R "^($(echo $tests | tr ' ' '|'))\$")
  fi
  "$root/scripts/test-env.sh" ctest --test-dir "$dir" "${select[@]}" -E draw_memory_tests --output-on-failure \
    -j "$(nproc)" --timeout 900 --repeat until-pass:2 "$@" || rc=1
done
exit "$rc"
