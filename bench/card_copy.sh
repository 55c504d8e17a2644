#!/usr/bin/env bash
# Adding a 100 MB file to a card's archive against copying it with cp.
#
#   bench/card_copy.sh [BUILD_DIR] [CARD_DIR]
#
# CARD_DIR is where the card's folders are made (default bench/data, on the
# local disk); give a mounted card to measure the card itself. The add
# flushes the record to the device, so cp is measured both alone and
# followed by the same flush (sync FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=${2:-bench/data}
tool=$build/mrvtool
[[ -x $tool ]] || { echo "build $tool first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine missing (scripts/setup.sh installs it)" >&2; exit 1; }

mkdir -p "$data/card/SD_BIND/APP" "$data/src"
printf '\xff\xfe' >"$data/card/SD_BIND/APP/KVMFAF.MAF"
src=$data/src/bench.mrv
[[ -f $src && $(stat -c %s "$src") == 104857600 ]] ||
  head -c 104857600 /dev/urandom >"$src"
archive=$data/card/SD_BIND/APP/KVMFAF.ARF
copy=$data/card/copy.mrv

hyperfine --warmup 2 --runs 10 --export-markdown "$data/card_copy.md" \
  --prepare "rm -f $copy" -n "cp" "cp $src $copy" \
  --prepare "rm -f $copy" -n "cp + sync" "cp $src $copy && sync $copy" \
  --prepare "rm -f $archive" -n "mrvtool card add" "$tool card add $src --card $data/card"
rm -f "$copy" "$archive"
echo "table: $data/card_copy.md"
