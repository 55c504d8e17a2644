#!/usr/bin/env bash
# Times the EDICT conversion end to end.
#
#  1. The real EDICT (Debian's edict package): `mrvtool convert` with bracket
#     readings, against stardict-tools' edict converter on the same file and
#     against the limit `iconv -f EUC-JP -t UTF-8 | LC_ALL=C sort`.
#  2. A synthetic EDICT-style file of 2,500,000 entries (gen_edict_corpus):
#     the conversion's wall time and peak memory against the same limit.
#
# Every configuration is timed on all processors and, when the machine has
# more than two, again pinned to two of them (taskset), since the targets are
# for a two-core machine.
#
# usage: bench/edict_bench.sh [--cpus LIST] [--runs N] [--big-runs N]
#                             [--entries N] [--edict FILE] [--no-synthetic] [--keep]
#   --cpus LIST      only this configuration: "all" or a taskset list ("0,1")
#   --runs N         timed runs per command on the real EDICT (default 10)
#   --big-runs N     timed runs per command on the synthetic file (default 3)
#   --entries N      entries of the synthetic file (default 2500000)
#   --edict FILE     the real EDICT (default /usr/share/edict/edict)
#   --no-synthetic   only the real EDICT
#   --keep           keep the work folder (results, synthetic file)
# Timing uses hyperfine when it is installed (the median of the runs), else
# `date` around each run (also the median). Peak memory comes from GNU time
# (/usr/bin/time, Debian package "time").
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MRV_BUILD_DIR:-$root/build}
edict=/usr/share/edict/edict
stardict=/usr/lib/stardict-tools/edict
runs=10
big_runs=3
entries=2500000
synthetic=1
keep=0
only_cpus=""

while (($#)); do
  case $1 in
    --cpus) only_cpus=$2; shift ;;
    --runs) runs=$2; shift ;;
    --big-runs) big_runs=$2; shift ;;
    --entries) entries=$2; shift ;;
    --edict) edict=$2; shift ;;
    --no-synthetic) synthetic=0 ;;
    --keep) keep=1 ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "edict_bench: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

for f in "$edict" "$stardict" /usr/bin/time; do
  if [[ ! -e $f ]]; then
    echo "edict_bench: $f is missing (scripts/setup.sh installs edict, stardict-tools, time)" >&2
    exit 1
  fi
done

# Build when needed (a no-op when up to date).
if [[ ! -d $build ]]; then cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
cmake --build "$build" -j"$(nproc)" --target mrvtool gen_edict_corpus >/dev/null
mrvtool=$build/mrvtool

work=$(mktemp -d "${TMPDIR:-/tmp}/edict_bench.XXXXXX")
cleanup() { if ((keep)); then echo "work folder kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
mkdir -p "$work/stardict"

have_hyperfine=0
command -v hyperfine >/dev/null && have_hyperfine=1

# median_seconds RUNS PREPARE COMMAND: the median wall time of COMMAND (a
# bash command line), PREPARE run before each run, untimed.
median_seconds() {
  local n=$1 prepare=$2 cmd=$3
  if ((have_hyperfine)); then
    local csv=$work/hyperfine.csv
    # Its warnings (outliers on a busy machine) would break up the report.
    if ! hyperfine --style none --runs "$n" --warmup 1 --prepare "$prepare" \
      --export-csv "$csv" "$cmd" >/dev/null 2>"$work/hyperfine.err"; then
      cat "$work/hyperfine.err" >&2
      return 1
    fi
    # command,mean,stddev,median,user,system,min,max
    tail -n 1 "$csv" | awk -F, '{ print $(NF - 4) }'
  else
    local times=() i start end
    bash -c "$prepare; $cmd" >/dev/null 2>&1  # warm-up
    for ((i = 0; i < n; i++)); do
      bash -c "$prepare"
      start=$(date +%s.%N)
      bash -c "$cmd" >/dev/null 2>&1
      end=$(date +%s.%N)
      times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END {
      print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
  fi
}

# peak_kib COMMAND: the peak resident set of one run, in KiB.
peak_kib() {
  /usr/bin/time -f '%M' -o "$work/peak" bash -c "$1" >/dev/null 2>&1
  tail -n 1 "$work/peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r < t) ? "met" : "MISSED" }'; }

convert_args="convert --format edict --word-lang 1041 --meaning-lang 1033 --readings --quiet"

run_config() {
  local cpus=$1 pin="" label
  if [[ $cpus == all ]]; then
    label="all $(nproc) processors"
  else
    pin="taskset -c $cpus"
    label="pinned to processors $cpus"
  fi
  echo
  echo "== $label"

  local out=$work/out.mrv
  local ours="$pin $mrvtool $convert_args '$edict' '$out'"
  local theirs="cd '$work/stardict' && $pin $stardict '$edict'"
  local limit="$pin bash -c \"iconv -f EUC-JP -t UTF-8 '$edict' | LC_ALL=C sort >/dev/null\""
  local t_ours t_theirs t_limit
  t_ours=$(median_seconds "$runs" "rm -f '$out'" "$ours")
  t_theirs=$(median_seconds "$runs" "rm -f '$work/stardict/'*" "$theirs")
  t_limit=$(median_seconds "$runs" "true" "$limit")
  local r=$(ratio "$t_ours" "$t_theirs")
  printf 'real EDICT (%s, %d bytes)\n' "$edict" "$(stat -c %s "$edict")"
  printf '  mrvtool convert          %8.3f s\n' "$t_ours"
  printf '  stardict-tools edict     %8.3f s\n' "$t_theirs"
  printf '  iconv | sort (limit)     %8.3f s\n' "$t_limit"
  printf '  mrvtool / stardict-tools %8s   (target < 0.3: %s)\n' "$r" "$(verdict "$r" 0.3)"
  printf '  mrvtool / limit          %8s\n' "$(ratio "$t_ours" "$t_limit")"
  rm -f "$out"
  printf '  peak memory              %8d KiB\n' "$(peak_kib "$ours")"
  rm -f "$out"

  ((synthetic)) || return 0
  local big=$work/synthetic.edict
  local big_out=$work/synthetic.mrv
  local big_ours="$pin $mrvtool $convert_args '$big' '$big_out'"
  local big_limit="$pin bash -c \"iconv -f EUC-JP -t UTF-8 '$big' | LC_ALL=C sort >/dev/null\""
  local size t_big t_big_limit peak
  size=$(stat -c %s "$big")
  t_big=$(median_seconds "$big_runs" "rm -f '$big_out'" "$big_ours")
  t_big_limit=$(median_seconds "$big_runs" "true" "$big_limit")
  rm -f "$big_out"
  peak=$(peak_kib "$big_ours")
  rm -f "$big_out"
  local r_time=$(ratio "$t_big" "$t_big_limit")
  local r_mem=$(ratio "$((peak * 1024))" "$size")
  printf 'synthetic EDICT (%d entries, %d bytes)\n' "$entries" "$size"
  printf '  mrvtool convert          %8.3f s\n' "$t_big"
  printf '  iconv | sort (limit)     %8.3f s\n' "$t_big_limit"
  printf '  mrvtool / limit          %8s   (target < 3: %s)\n' "$r_time" "$(verdict "$r_time" 3)"
  printf '  peak memory              %8d KiB\n' "$peak"
  printf '  peak memory / file size  %8s   (target < 4: %s)\n' "$r_mem" "$(verdict "$r_mem" 4)"
}

echo "machine: $(nproc) processors, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "timing: $( ((have_hyperfine)) && echo "hyperfine, median of $runs / $big_runs runs" ||
  echo "date, median of $runs / $big_runs runs")"
if ((synthetic)); then
  "$build/gen_edict_corpus" "$work/synthetic.edict" "$entries"
fi

if [[ -n $only_cpus ]]; then
  run_config "$only_cpus"
else
  run_config all
  if (($(nproc) > 2)); then run_config 0,1; fi
fi
