#!/usr/bin/env bash
# Fuzzes the readers of outside bytes with libFuzzer under the address and
# undefined-behaviour sanitizers: each target in fuzz/ (TARGET_fuzz.cpp) for
# SECONDS seconds (default 30), all of them by default.
#   scripts/fuzz.sh [TARGET[,TARGET...]|all] [SECONDS]
#   FUZZ_JOBS=N scripts/fuzz.sh all 1800    # N targets at a time (default 1)
# The core library is built with coverage counters as well as the targets
# (clang, build-fuzz/), so that the fuzzer sees the branches of the code it
# tests. Each target's corpus (build-fuzz/corpus/TARGET) starts from seeds
# the target writes itself and from real files (EDICT, CC-CEDICT, unifont, a
# converted dictionary, a card archive written by mrvtool), and grows from
# run to run. Logs go to build-fuzz/logs/TARGET.log; at the end a table gives
# each target's coverage (edges), features and executions. A crash or hang
# leaves its input in build-fuzz/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
seconds=${2:-30}
jobs=${FUZZ_JOBS:-1}
# libFuzzer comes with clang; only this script needs it, so it is not in the
# package lists that every set-up installs.
if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz: needs the Debian packages clang and libclang-rt-14-dev" >&2
  exit 1
fi
targets=()
for f in fuzz/*_fuzz.cpp; do
  t=$(basename "$f" _fuzz.cpp)
  if [[ $which == all || ,$which, == *,"$t",* ]]; then targets+=("$t"); fi
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no target '$which'; targets:" $(ls fuzz/*_fuzz.cpp | xargs -n1 basename | sed 's/_fuzz.cpp//') >&2
  exit 2
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMRV_SANITIZE=ON -DMRV_BUILD_TESTS=OFF \
  -DMRV_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target mrvtool $(printf '%s_fuzz ' "${targets[@]}") -j8 >/dev/null
mkdir -p build-fuzz/logs

# Real files to start from, made once (build-fuzz/real).
real=build-fuzz/real
if [[ ! -d $real ]]; then
  mkdir -p "$real.new"
  tool=build-fuzz/mrvtool
  edict=/usr/share/edict/edict
  [[ -r $edict ]] && head -c 6000 "$edict" >"$real.new/edict-head"
  cp tests/fixtures/cedict_sample.u8 "$real.new/cedict"
  hex=/usr/share/unifont/unifont.hex
  if [[ -r $hex ]]; then
    grep -E '^(0041|3042|4E00|FE8D|AC00|0627):' "$hex" >"$real.new/font.hex" || true
    if command -v hex2bdf >/dev/null; then hex2bdf <"$real.new/font.hex" >"$real.new/font.bdf" 2>/dev/null || true; fi
  fi
  ASAN_OPTIONS=detect_leaks=0 "$tool" convert --format cedict --no-readings --quiet \
    "$real.new/cedict" "$real.new/cedict.mrv" >/dev/null 2>&1 || true
  card=$real.new/card
  mkdir -p "$card/SD_BIND/APP"
  printf '\xff\xfe2\x000\x002\x004\x00\t\x00v\x00' >"$card/SD_BIND/APP/KVMFAF.MAF"
  printf 'font' >"$real.new/tiny.mvf"
  for f in "$real.new/cedict.mrv" "$real.new/tiny.mvf"; do
    [[ -f $f ]] && ASAN_OPTIONS=detect_leaks=0 "$tool" card add "$f" --card "$card" --yes >/dev/null 2>&1 || true
  done
  mv "$real.new" "$real"
fi

# Copies the real files a target takes into its corpus, with the leading
# bytes its input layout asks for.
seed_real() {
  local t=$1 corpus=$2
  case $t in
    edict)
      [[ -f $real/edict-head ]] && { printf '\x01'; cat "$real/edict-head"; } >"$corpus/real-edict"
      { printf '\x00'; cat "$real/cedict"; } >"$corpus/real-cedict" ;;
    font)
      for f in "$real"/font.hex "$real"/font.bdf; do [[ -f $f ]] && cp "$f" "$corpus/real-${f##*/}"; done ;;
    mrv_reader)
      # The target puts the 128 KiB collation table in itself.
      [[ -f $real/cedict.mrv ]] && python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.stdout.buffer.write(d[:36]+d[36+131072:])' \
        "$real/cedict.mrv" >"$corpus/real-cedict-mrv" ;;
    archive)
      [[ -f $real/card/SD_BIND/APP/KVMFAF.ARF ]] && cp "$real/card/SD_BIND/APP/KVMFAF.ARF" "$corpus/real-arf" ;;
    sort_writer)
      [[ -f $real/edict-head ]] && { printf '\x01\x00'; iconv -f EUC-JP -t UTF-16LE <"$real/edict-head" 2>/dev/null | head -c 3000; } \
        >"$corpus/real-edict-words" || true
      { printf '\x03\x01'; cut -d' ' -f2 "$real/cedict" | grep -v '^#' | iconv -f UTF-8 -t UTF-16LE | head -c 3000; } \
        >"$corpus/real-cedict-words" ;;
    message_catalogue)
      [[ -f build-fuzz/locale/en/LC_MESSAGES/mrvtool.mo ]] && cp build-fuzz/locale/en/LC_MESSAGES/mrvtool.mo "$corpus/real-en-mo" ;;
    xlsx) cp tests/fixtures/workbooks-readers/*.xls[xm] "$corpus/" ;;
    ods) cp tests/fixtures/workbooks-readers/*.ods "$corpus/" ;;
    dictzip)
      # The dictzip file of a real dictionary, cut to its first chunks.
      for f in /usr/share/stardict/dic/czech-cizi.dict.dz; do
        [[ -r $f ]] && { printf '\x05\x30'; head -c 12000 "$f"; } >"$corpus/real-czech-dz"
      done ;;
    dictd)
      for f in /usr/share/dictd/freedict-eng-jpn.index; do
        [[ -r $f ]] && head -c 4000 "$f" >"$corpus/real-eng-jpn-index"
      done ;;
    stardict)
      for f in /usr/share/stardict/dic/czech-cizi.idx; do
        [[ -r $f ]] && { printf '\x08'; head -c 3000 "$f"; } >"$corpus/real-czech-idx"
      done ;;
    xls)
      for f in tests/fixtures/xls/*.xls; do
        # The target's first byte 0: the rest is the whole file.
        { printf '\0'; cat "$f"; } >"$corpus/fixture-$(basename "$f")"
      done ;;
  esac
  return 0
}

run_target() {
  local t=$1 corpus=build-fuzz/corpus/$1 max_len=4096
  mkdir -p "$corpus"
  seed_real "$t" "$corpus"
  [[ $t == mrv_reader || $t == xls ]] && max_len=16384
  [[ $t == message_catalogue ]] && max_len=32768  # the English catalogue whole
  [[ $t == xlsx || $t == ods ]] && max_len=32768
  (cd build-fuzz && MRV_FUZZ_SEEDS="corpus/$t" ASAN_OPTIONS=detect_leaks=1 "fuzz/${t}_fuzz" \
    -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$t-" "corpus/$t") >"build-fuzz/logs/$t.log" 2>&1
}

echo "fuzz: ${#targets[@]} target(s), $seconds s each, $jobs at a time; logs in build-fuzz/logs" >&2
declare -A status
running=0
for t in "${targets[@]}"; do
  if ((jobs <= 1)); then
    echo "== $t" >&2
    if run_target "$t"; then status[$t]=ok; else status[$t]=FAILED; fi
    continue
  fi
  (run_target "$t" && touch "build-fuzz/logs/$t.ok" || true) &
  running=$((running + 1))
  if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
done
wait || true
if ((jobs > 1)); then
  for t in "${targets[@]}"; do
    if [[ -f build-fuzz/logs/$t.ok ]]; then status[$t]=ok; rm -f "build-fuzz/logs/$t.ok"; else status[$t]=FAILED; fi
  done
fi

# The last status line of a run gives its coverage and features; the final
# statistics its executions.
printf '%-16s %8s %8s %12s %10s %8s\n' target edges features executions 'per sec' result
failed=()
for t in "${targets[@]}"; do
  log=build-fuzz/logs/$t.log
  line=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$line")
  execs=$(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$log" | tail -1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: +([0-9]+)/\1/p' "$log" | tail -1)
  printf '%-16s %8s %8s %12s %10s %8s\n' "$t" "${cov:--}" "${ft:--}" "${execs:--}" "${rate:--}" "${status[$t]}"
  [[ ${status[$t]} == ok ]] || failed+=("$t")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failed: ${failed[*]} (inputs in build-fuzz/TARGET-crash-* and -timeout-*; see build-fuzz/logs)" >&2
  exit 1
fi
