#!/usr/bin/env bash
# Fuzzes every reader of outside input: installs what it needs (Vyn's packages, clang and its
# sanitizer and libFuzzer runtimes), builds the libFuzzer harnesses of tests/fuzz with clang and
# the address and undefined-behaviour sanitizers in their own build folder (build-fuzz), then runs
# each for SECONDS on a scratch copy of its seed corpus (tests/fuzz/corpus/<reader>/). Stops with a
# failure when any harness found something; the inputs that caused it are kept in
# build-fuzz/findings/. The summary gives each harness's executions, the inputs its mutations
# added to the corpus for new coverage ("new": none means it only ran its seeds or found nothing
# beyond them) and the coverage it reached (libFuzzer's "cov", edges, and "ft", features, at the
# end of the run).
#   scripts/fuzz.sh [SECONDS] [reader ...]      (default 60 seconds each, every harness)
# The build runs as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says where it is set (on a shared
# machine, e.g. CMAKE_BUILD_PARALLEL_LEVEL=4 scripts/fuzz.sh 60), else ninja's default.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
BUILD_DIR="${VYN_FUZZ_BUILD_DIR:-build-fuzz}"

# libclang-rt-dev brings the sanitizers' runtimes and libFuzzer of Debian's clang.
scripts/install-deps.sh clang libclang-rt-dev

CXX_CLANG="${VYN_FUZZ_CXX:-$(command -v clang++ || true)}"
if [ -z "$CXX_CLANG" ]; then
  echo "fuzz.sh: clang++ is needed for libFuzzer and was not found" >&2
  exit 1
fi

# Every library is instrumented for coverage and checked by the sanitizers; only the harnesses
# link libFuzzer itself (tests/fuzz/CMakeLists.txt).
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
FLAGS="$FLAGS -fno-omit-frame-pointer -gline-tables-only"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$CXX_CLANG" \
  -DVYN_FUZZ=ON -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  "${LAUNCHER[@]}" >/dev/null

if [ "$#" -gt 0 ]; then
  READERS=("$@")
else
  READERS=()
  for src in tests/fuzz/*_fuzz.cpp; do
    name="$(basename "$src" .cpp)"
    READERS+=("${name%_fuzz}")
  done
fi
TARGETS=()
for r in "${READERS[@]}"; do TARGETS+=("${r}_fuzz"); done
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}"

FINDINGS="$(realpath "$BUILD_DIR")/findings"
mkdir -p "$FINDINGS"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/vyn-fuzz.XXXXXX")"
# The harnesses' own files go to one folder on a memory file system (where there is one), removed
# with the corpora however a harness ends.
SHM_BASE=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then SHM_BASE=/dev/shm; fi
export VYN_FUZZ_SCRATCH="$(mktemp -d "$SHM_BASE/vyn-fuzz-files.XXXXXX")"
trap 'rm -rf "$SCRATCH" "$VYN_FUZZ_SCRATCH"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
found=0
total=0
summary=()
for r in "${READERS[@]}"; do
  exe="$BUILD_DIR/tests/fuzz/${r}_fuzz"
  corpus="$SCRATCH/$r"
  mkdir -p "$corpus"
  if [ -d "tests/fuzz/corpus/$r" ]; then cp -R "tests/fuzz/corpus/$r/." "$corpus/"; fi
  log="$SCRATCH/$r.log"
  echo "== $r: ${SECONDS_EACH}s"
  set +e
  # An input may take a while: the largest table a file may hold takes tens of seconds under the
  # sanitizers. Only what hangs takes longer than a minute.
  "$exe" -max_total_time="$SECONDS_EACH" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$FINDINGS/${r}-" "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  added="$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)"
  # The last status line ("#N DONE cov: C ft: F ..."; a run cut short ends on its last report, and
  # one that failed before its first has none: its figures read "?").
  cov="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p' || true)"
  ft="$(grep -E '^#[0-9]+.*ft: ' "$log" | tail -1 | sed -n 's/.* ft: \([0-9]*\).*/\1/p' || true)"
  line="$(printf '%-14s %12s %6s %8s %8s' "$r" "${runs:-?}" "${added:-?}" "${cov:-?}" "${ft:-?}")"
  if [ "$rc" -ne 0 ]; then
    echo "   FINDING (exit $rc); the end of its log:"
    tail -n 40 "$log"
    cp "$log" "$FINDINGS/$r.log"
    summary+=("$line  FINDING")
    status=1
    found=$((found + 1))
    total=$((total + ${runs:-0}))
    continue
  fi
  summary+=("$line  ok")
  total=$((total + ${runs:-0}))
done

echo
printf '%-14s %12s %6s %8s %8s\n' reader executions new cov ft
printf '%s\n' "${summary[@]}"
echo "${#READERS[@]} harnesses, ${SECONDS_EACH} s each: $((${#READERS[@]} - found)) ok, $found with a finding; $total executions"
exit "$status"
