#!/usr/bin/env bash
# Fuzzes the PDIC dictionary reader with libFuzzer under the address and
# undefined-behaviour sanitizers, for SECONDS seconds (default 60).
#   scripts/fuzz-pdic.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# libFuzzer comes with clang; only this script needs it, so it is not in the
# package lists that every set-up installs.
if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz-pdic: needs the Debian packages clang and libclang-rt-14-dev" >&2
  exit 1
fi
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMRV_SANITIZE=ON -DMRV_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target mrvcore -j8 >/dev/null
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. fuzz/pdic_fuzz.cpp build-fuzz/libmrvcore.a $(pkg-config --libs icu-uc icu-i18n) -lpthread \
  -o build-fuzz/pdic_fuzz
mkdir -p build-fuzz/pdic-corpus
MRV_PDIC_SEEDS=build-fuzz/pdic-corpus build-fuzz/pdic_fuzz -max_total_time="$seconds" \
  -max_len=4096 -rss_limit_mb=2048 build-fuzz/pdic-corpus
