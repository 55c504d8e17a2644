#!/usr/bin/env bash
# Fuzzes the readers of outside bytes with libFuzzer under the address and
# undefined-behaviour sanitizers: each target in fuzz/ (TARGET_fuzz.cpp) for
# SECONDS seconds (default 30), all of them one after the other by default.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
# The core library and the targets are built with clang in build-fuzz; each target's
# corpus (build-fuzz/corpus/TARGET) starts from seeds the target writes itself
# and from the tests' fixtures, and grows from run to run. A crash leaves its
# input in build-fuzz/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
seconds=${2:-30}
# libFuzzer comes with clang; only this script needs it, so it is not in the
# package lists that every set-up installs.
if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz: needs the Debian packages clang and libclang-rt-14-dev" >&2
  exit 1
fi
targets=()
for f in fuzz/*_fuzz.cpp; do
  t=$(basename "$f" _fuzz.cpp)
  if [[ $which == all || $which == "$t" ]]; then targets+=("$t"); fi
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no target '$which'; targets:" $(ls fuzz/*_fuzz.cpp | xargs -n1 basename | sed 's/_fuzz.cpp//') >&2
  exit 2
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMRV_SANITIZE=ON -DMRV_BUILD_TESTS=OFF \
  -DMRV_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target $(printf '%s_fuzz ' "${targets[@]}") -j8 >/dev/null

failed=()
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  case $t in
    edict) cp tests/fixtures/cedict_sample.u8 "$corpus/" ;;
    xlsx) cp tests/fixtures/workbooks-readers/*.xls[xm] "$corpus/" ;;
    ods) cp tests/fixtures/workbooks-readers/*.ods "$corpus/" ;;
  esac
  max_len=4096
  [[ $t == mrv_reader ]] && max_len=16384
  [[ $t == xlsx || $t == ods ]] && max_len=32768
  echo "== $t: $seconds s" >&2
  if ! (cd build-fuzz && MRV_FUZZ_SEEDS="corpus/$t" "fuzz/${t}_fuzz" -max_total_time="$seconds" \
    -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "corpus/$t"); then
    failed+=("$t")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failed: ${failed[*]} (inputs in build-fuzz/crash-* and build-fuzz/timeout-*)" >&2
  exit 1
fi
