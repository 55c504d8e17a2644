#!/usr/bin/env bash
# The EPWING benchmark: a FreePWING book of 100,000 articles (made once into
# build/bench-epwing/, from bench/gen_epwing_source.py), converted by
# build/epwing_convert_bench against the EB library's own sequential read.
#
# usage: bench/epwing_bench.sh [ARTICLES]
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-100000}
dir=build/bench-epwing/$articles
if [[ ! -f $dir/book/catalogs ]]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  python3 bench/gen_epwing_source.py "$dir/source.txt" "$articles"
  python3 scripts/fixtures/make_epwing_book.py "$dir/source.txt" "$dir/book"
fi
cmake --build build -j4 --target epwing_convert_bench >/dev/null
build/epwing_convert_bench "$dir/book"
