#!/usr/bin/env bash
# Builds the unit tests of platform/, common/ and modules/ once with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and once with
# ThreadSanitizer (build-tsan/), and runs each set in the test environment of
# scripts/test-env.sh. A finding fails the run. Extra arguments go to ctest.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"

rc=0
for kind in asan tsan; do
  case "$kind" in
    asan) sanitize="address,undefined" ;;
    tsan) sanitize="thread" ;;
  esac
  dir="$root/build-$kind"
  echo "== $kind: building the unit tests in $dir"
  # -O1 with line tables only: quicker to build, and the reports still name lines.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTAV_SANITIZE="$sanitize" >/dev/null || exit 1
  cmake --build "$dir" --target unit_tests -j "$(nproc)" || exit 1
  echo "== $kind: running the unit tests"
  "$root/scripts/test-env.sh" ctest --test-dir "$dir" -L unit --output-on-failure -j "$(nproc)" --timeout 900 "$@" || rc=1
done
exit "$rc"
