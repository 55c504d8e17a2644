#!/usr/bin/env bash
# What readings cost in a whole conversion: EDICT rewritten as a PDIC
# one-line file (bench/edict_to_pdic.py, about 267,000 entries whose readings
# come from the input method) is converted with readings on and with
# --no-readings, pinned to eight processors (taskset -c 0-7) and to two
# (taskset -c 0,1), in one run; the ratio on / off is printed per
# configuration with its goal (1.5 on eight, 2.5 on two). Peak memory of
# each run comes from GNU time.
#
# Then the memory bound of the reading step: the peak memory of conversions,
# readings on and off, of sources no real dictionary is like: 30 headwords
# of 100,000 kanji among 10,000 real entries, and the whole EDICT file with
# LF line ends (which earlier versions read as one line). The goal is that
# readings on take less than 100 MB above readings off; of that, the MeCab
# dictionary's pages read from its memory-mapped file count too (about
# 90 MB of NAIST-jdic's over a whole EDICT, far more of UniDic's 4.9 GB).
#
# With --against, another build (the one before a change) is timed beside
# this one: their runs alternate, one run of each in turn, readings on and
# off, on both processor counts, so that both meet the same load of the
# shared machine; the medians and ratios of each are printed. With
# --instructions, valgrind's callgrind counts the instructions of one
# conversion with and one without readings (of each build), pinned to two
# processors: figures that do not move with the load (on more processors
# they do, by up to a tenth: how many readings the threads make while
# Step 1 runs depends on how valgrind runs its threads one after the other).
#
# usage: bench/readings_cost.sh [--runs N] [--edict FILE] [--mrvtool PATH]
#                               [--dictionary unidic|naist-jdic|ipadic] [--keep]
#                               [--against PATH] [--instructions]
#   --runs N        timed runs per command (default 10; hyperfine's median),
#                   or rounds of the builds in turn with --against
#   --dictionary D  the MeCab dictionary to read with (default: the one the
#                   provider chooses among those installed); the better ones
#                   are hidden from the runs in a mount namespace of their own
#                   (needs root: unshare, mount)
#   --edict FILE    the EDICT file (default /usr/share/edict/edict)
#   --mrvtool PATH  the program to time (default build/mrvtool, built first)
#   --keep          keep the work folder
#   --against PATH  another build of mrvtool, timed in turn with this one
#   --instructions  count the instructions of a conversion (valgrind)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MRV_BUILD_DIR:-$root/build}
edict=/usr/share/edict/edict
runs=10
keep=0
mrvtool=""
dictionary=""
against=""
instructions=0

all_args=("$@")
while (($#)); do
  case $1 in
    --runs) runs=$2; shift ;;
    --edict) edict=$2; shift ;;
    --mrvtool) mrvtool=$2; shift ;;
    --dictionary) dictionary=$2; shift ;;
    --keep) keep=1 ;;
    --against) against=$2; shift ;;
    --instructions) instructions=1 ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "readings_cost: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# The provider takes the first dictionary installed of UniDic, NAIST-jdic,
# IPADIC: a choice is made by hiding the folders of those before it.
if [[ -n $dictionary && -z ${READINGS_COST_HIDDEN:-} ]]; then
  case $dictionary in
    unidic) hide=() ;;
    naist-jdic) hide=(unidic) ;;
    ipadic) hide=(unidic naist-jdic) ;;
    *) echo "readings_cost: unknown dictionary $dictionary" >&2; exit 2 ;;
  esac
  folders=()
  for name in "${hide[@]}"; do
    for base in /var/lib/mecab/dic /usr/lib/x86_64-linux-gnu/mecab/dic; do
      [[ -d $base/$name ]] && folders+=("$base/$name")
    done
  done
  exec unshare -m env READINGS_COST_HIDDEN=1 bash -c \
    'n=$1; shift; for ((i = 0; i < n; i++)); do mount -t tmpfs none "$1" || exit 1; shift; done
     exec "$@"' _ "${#folders[@]}" "${folders[@]}" "$0" "${all_args[@]}"
fi

tools=(hyperfine taskset /usr/bin/time python3)
if ((instructions)); then tools+=(valgrind); fi
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "readings_cost: $tool is missing (scripts/setup.sh installs the bench packages)" >&2
    exit 1
  fi
done
if (($(nproc) < 8)); then
  echo "readings_cost: needs eight processors, this machine has $(nproc)" >&2
  exit 1
fi
if [[ -z $mrvtool ]]; then
  if [[ ! -d $build ]]; then cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
  cmake --build "$build" -j4 --target mrvtool >/dev/null
  mrvtool=$build/mrvtool
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/readings_cost.XXXXXX")
cleanup() { if ((keep)); then echo "work folder kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT

source=$work/edict.txt
python3 "$root/bench/edict_to_pdic.py" "$edict" "$source" 2>"$work/made"
out=$work/out.mrv
convert="$mrvtool convert --format pdic-1line --word-lang 1041 --meaning-lang 1033 --quiet"

# median_seconds COMMAND: hyperfine's median wall time of COMMAND.
median_seconds() {
  local csv=$work/hyperfine.csv
  if ! hyperfine --style none --runs "$runs" --warmup 1 --prepare "rm -f '$out'" \
    --export-csv "$csv" "$1" >/dev/null 2>"$work/hyperfine.err"; then
    cat "$work/hyperfine.err" >&2
    return 1
  fi
  tail -n 1 "$csv" | awk -F, '{ print $(NF - 4) }'
}

# peak_mib COMMAND: the peak resident set of one run, in MiB.
peak_mib() {
  rm -f "$out"
  /usr/bin/time -f '%M' -o "$work/peak" bash -c "$1" >/dev/null 2>&1
  awk '{ m = $1 } END { printf "%.0f", m / 1024 }' "$work/peak"
}

echo "machine: $(nproc) processors, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "source: $(cat "$work/made")"
seen=()
for d in /var/lib/mecab/dic/*/ /usr/lib/x86_64-linux-gnu/mecab/dic/*/; do
  if [[ -f $d/sys.dic ]]; then seen+=("$(basename "$d")"); fi
done
echo "MeCab dictionary: ${dictionary:-as the provider chooses}; seen by the runs: ${seen[*]}"
echo "timing: hyperfine, median of $runs runs"
printf '%-12s %10s %10s %8s %6s %12s %12s\n' processors "on (s)" "off (s)" ratio goal "peak on MiB" "peak off MiB"
for config in "0-7 1.5" "0,1 2.5"; do
  read -r cpus goal <<<"$config"
  on="taskset -c $cpus $convert --readings '$source' '$out'"
  off="taskset -c $cpus $convert --no-readings '$source' '$out'"
  t_on=$(median_seconds "$on")
  t_off=$(median_seconds "$off")
  p_on=$(peak_mib "$on")
  p_off=$(peak_mib "$off")
  awk -v c="$cpus" -v a="$t_on" -v b="$t_off" -v g="$goal" -v pa="$p_on" -v pb="$p_off" 'BEGIN {
    r = a / b
    printf "%-12s %10.3f %10.3f %8.2f %6s %12s %12s  %s\n", c, a, b, r, g, pa, pb, (r <= g) ? "met" : "MISSED" }'
done

# alternate CPUS: $runs rounds, each a run of every build readings on and
# off; the median wall time of each build's runs, and its ratio.
alternate() {
  local cpus=$1 round b mode flag start end
  local log=$work/alternate.log
  : >"$log"
  for ((round = 0; round < runs; round++)); do
    for b in "$mrvtool" "$against"; do
      for mode in on off; do
        if [[ $mode == on ]]; then flag=--readings; else flag=--no-readings; fi
        rm -f "$out"
        start=$(date +%s%N)
        taskset -c "$cpus" $b ${convert#"$mrvtool"} $flag "$source" "$out" >/dev/null 2>&1
        end=$(date +%s%N)
        echo "$b $mode $(((end - start) / 1000))" >>"$log"
      done
    done
  done
  for b in "$mrvtool" "$against"; do
    awk -v b="$b" -v c="$cpus" '
      function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      $1 == b && $2 == "on" { on[++n] = $3 / 1e6 }
      $1 == b && $2 == "off" { off[++m] = $3 / 1e6 }
      END { a = median(on, n); o = median(off, m)
            printf "%-12s %10.3f %10.3f %8.2f  %s\n", c, a, o, a / o, b }' "$log"
  done
}

if [[ -n $against ]]; then
  echo
  echo "this build and $against in turn, $runs rounds (median wall times):"
  printf '%-12s %10s %10s %8s  %s\n' processors "on (s)" "off (s)" ratio build
  for cpus in 0-7 0,1; do alternate "$cpus"; done
fi

# instructions BUILD FLAG: the instructions of one conversion, in millions.
instructions_of() {
  rm -f "$out"
  taskset -c 0,1 valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$1" ${convert#"$mrvtool"} "$2" "$source" "$out" >/dev/null 2>"$work/callgrind.err"
  sed -n 's/.*Collected : *//p' "$work/callgrind.err" | awk '{ printf "%.0f", $1 / 1e6 }'
}

if ((instructions)); then
  echo
  echo "instructions of one conversion on two processors (callgrind, millions):"
  printf '%-10s %10s %10s %8s  %s\n' "" "on" "off" ratio build
  for b in "$mrvtool" ${against:+"$against"}; do
    i_on=$(instructions_of "$b" --readings)
    i_off=$(instructions_of "$b" --no-readings)
    awk -v a="$i_on" -v o="$i_off" -v b="$b" 'BEGIN { printf "%-10s %10s %10s %8.2f  %s\n", "", a, o, a / o, b }'
  done
fi

# Sources for the memory bound, made from the EDICT file.
python3 - "$source" "$work" <<'PY'
import sys
source, work = sys.argv[1], sys.argv[2]
lines = open(source, "rb").read().split(b"\r\n")
long_word = "\u6f22".encode("cp932") * 100000
with open(f"{work}/long.txt", "wb") as o:
    for i, line in enumerate(lines[:10000]):
        o.write(line + b"\r\n")
        if i % 334 == 0:
            o.write(long_word + b" /// a headword of 100,000 kanji\r\n")
with open(f"{work}/lf.txt", "wb") as o:
    o.write(b"\n".join(lines))
PY
echo
printf '%-44s %12s %12s %10s\n' "source (readings step memory)" "peak on MiB" "peak off MiB" "on - off"
for name in long lf; do
  case $name in
    long) label="30 headwords of 100,000 kanji + 10,000" ;;
    lf) label="EDICT with LF line ends" ;;
  esac
  for cpus in 0-7 0,1; do
    on="taskset -c $cpus $convert --readings '$work/$name.txt' '$out'"
    off="taskset -c $cpus $convert --no-readings '$work/$name.txt' '$out'"
    p_on=$(peak_mib "$on")
    p_off=$(peak_mib "$off")
    awk -v l="$label ($cpus)" -v a="$p_on" -v b="$p_off" 'BEGIN {
      printf "%-44s %12s %12s %10s  %s\n", l, a, b, a - b, (a - b < 100) ? "met" : "MISSED" }'
  done
done
