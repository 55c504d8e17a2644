#!/usr/bin/env bash
# Times the conversion of Debian's StarDict and dictd dictionaries against
# PyGlossary (python3-pyglossary) converting the same files to tab text, in
# the same run, and reports each side's peak memory beside the source's
# unpacked size (index plus unpacked articles).
#
# The peak is the maximum resident set of the whole `mrvtool convert` run
# (GNU time), the program's own fixed part included: its code and libraries,
# ICU's data, the collation table. That part is measured as the floor, the
# peak of converting a dictionary of one entry in the same format (made here),
# and the table gives the peak above the floor beside the whole: for a
# dictionary of a few megabytes the floor is most of the peak.
#   bench/other_formats_bench.sh [--runs N] [--only NAME] [--readings] [--no-pyglossary]
#                                [--pyglossary-limit SECONDS] [--mrvtool PATH]
# NAME: czech, xmlittre, eng-jpn, jpn-eng, deu-eng. --readings converts with
# the default readings (Japanese headwords through MeCab); by default both
# sides only convert (PyGlossary makes no readings). The figures are the
# best of N runs (default 1); Step 1 alone is timed by build/other_step1_bench.
# PyGlossary reads .dict.dz files by seeking in a gzip stream, which takes
# long on the large ones: a run that passes --pyglossary-limit (default
# 1200 s) is stopped, and the table gives that limit as a lower bound.
# --mrvtool times another build of the program (an older one, to compare);
# Step 1 alone is always this build's.
# Times are wall-clock, process start and the result's fsync included.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1 only="" readings="--no-readings" pyglossary=1 limit=1200 tool=""
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --readings) readings=""; shift ;;
    --no-pyglossary) pyglossary=0; shift ;;
    --pyglossary-limit) limit=$2; shift 2 ;;
    --mrvtool) tool=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--only NAME] [--readings] [--no-pyglossary]" >&2; exit 2 ;;
  esac
done
if [[ -z $tool ]]; then
  tool=build/mrvtool
fi
step1=build/other_step1_bench
[[ -x $tool && -x $step1 ]] || { echo "bench: build first (scripts/setup.sh)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "bench: needs GNU time (the Debian package time)" >&2; exit 1; }
if ((pyglossary)) && ! command -v pyglossary >/dev/null; then
  echo "bench: needs python3-pyglossary (scripts/packages/bench.txt), or give --no-pyglossary" >&2
  exit 1
fi

# name, source, PyGlossary's read format
dictionaries=(
  "czech /usr/share/stardict/dic/czech-cizi.ifo Stardict"
  "xmlittre /usr/share/stardict/dic/XMLittre.ifo Stardict"
  "eng-jpn /usr/share/dictd/freedict-eng-jpn.index DictOrg"
  "jpn-eng /usr/share/dictd/freedict-jpn-eng.index DictOrg"
  "deu-eng /usr/share/dictd/freedict-deu-eng.index DictOrg"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bytes of the source unpacked: the index and the articles.
unpacked_size() {
  python3 - "$1" <<'PY'
import gzip, os, sys
src = sys.argv[1]
base = src.rsplit(".", 1)[0]
total = 0
for ext in (".idx", ".index", ".syn", ".ifo"):
    if os.path.exists(base + ext):
        total += os.path.getsize(base + ext)
for ext in (".dict", ".dict.dz"):
    p = base + ext
    if os.path.exists(p):
        if ext == ".dict":
            total += os.path.getsize(p)
        else:
            with gzip.open(p) as f:
                while True:
                    b = f.read(1 << 20)
                    if not b:
                        break
                    total += len(b)
        break
print(total)
PY
}

# Runs a command N times; prints "seconds peak-KB" of the fastest run, or
# "LIMIT -" when a run took longer than $2 seconds (0: no limit).
measure() {
  local best_s="" best_kb="" max=$1
  shift
  for ((i = 0; i < runs; i++)); do
    rm -f "$work"/out*
    local rc=0 start=${EPOCHREALTIME/,/.}
    if ((max > 0)); then
      /usr/bin/time -f "%M" -o "$work/time" timeout "$max" "$@" >/dev/null 2>"$work/err" || rc=$?
    else
      /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || rc=$?
    fi
    local end=${EPOCHREALTIME/,/.}
    if ((rc == 124)); then
      echo ">$max -"
      return 0
    elif ((rc != 0)); then
      cat "$work/err" >&2
      echo "bench: failed: $*" >&2
      return 1
    fi
    local s kb
    s=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", b - a}')
    read -r kb <"$work/time"
    if [[ -z $best_s ]] || awk "BEGIN{exit !($s < $best_s)}"; then best_s=$s best_kb=$kb; fi
  done
  echo "$best_s $best_kb"
}

# The floor: a dictionary of one entry, "a" meaning "b", per format.
python3 - "$work" <<'PY'
import os, struct, sys
d = sys.argv[1]
idx = b"a\0" + struct.pack(">II", 0, 1)
with open(os.path.join(d, "floor.idx"), "wb") as f: f.write(idx)
with open(os.path.join(d, "floor.dict"), "wb") as f: f.write(b"b")
with open(os.path.join(d, "floor.ifo"), "w") as f:
    f.write("StarDict's dict ifo file\nversion=2.4.2\nbookname=floor\nwordcount=1\n"
            "idxfilesize=%d\nsametypesequence=m\n" % len(idx))
os.makedirs(os.path.join(d, "dictd"))
with open(os.path.join(d, "dictd", "floor.index"), "w") as f: f.write("a\tA\tB\n")
with open(os.path.join(d, "dictd", "floor.dict"), "w") as f: f.write("b")
PY
declare -A floor_kb
read -r _ floor_kb[Stardict] < <(measure 0 "$tool" convert --quiet $readings "$work/floor.ifo" "$work/out")
read -r _ floor_kb[DictOrg] < <(measure 0 "$tool" convert --quiet $readings "$work/dictd/floor.index" "$work/out")
awk -v s="${floor_kb[Stardict]}" -v d="${floor_kb[DictOrg]}" 'BEGIN{
  printf "floor (peak of converting one entry): StarDict %.1f MB, dictd %.1f MB\n\n", s / 1024, d / 1024 }'

printf '| dictionary | entries | unpacked MB | mrvtool s | peak MB | peak / unpacked | above floor MB | above floor / unpacked | Step 1 s | Step 1 peak MB | PyGlossary s | PyGlossary peak MB | time ratio |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for row in "${dictionaries[@]}"; do
  read -r name source format <<<"$row"
  [[ -n $only && $only != "$name" ]] && continue
  if [[ ! -r $source ]]; then
    echo "bench: $source is missing (scripts/setup.sh installs it)" >&2
    continue
  fi
  size=$(unpacked_size "$source")
  entries=$("$tool" inspect "$source" | awk -F': *' '/^entries/{print $2}')
  read -r ms mkb < <(measure 0 "$tool" convert --quiet $readings "$source" "$work/out")
  read -r ss skb < <(measure 0 "$step1" "$source")
  ps="-" pkb="" ratio="-"
  if ((pyglossary)); then
    read -r ps pkb < <(measure "$limit" pyglossary --ui=cmd "$source" "$work/out.txt" \
      --read-format="$format" --write-format=Tabfile)
    if [[ $ps == ">"* ]]; then
      ratio="<$(awk "BEGIN{printf \"%.3f\", $ms / ${ps#>}}")" pkb=""
    else
      ratio=$(awk "BEGIN{printf \"%.3f\", $ms / $ps}")
    fi
  fi
  awk -v n="$name" -v e="$entries" -v size="$size" -v ms="$ms" -v mkb="$mkb" -v ss="$ss" \
    -v skb="$skb" -v ps="$ps" -v pkb="$pkb" -v ratio="$ratio" -v fkb="${floor_kb[$format]}" 'BEGIN{
      printf "| %s | %s | %.1f | %.3f | %.1f | %.2f | %.1f | %.2f | %.3f | %.0f | %s | %s | %s |\n",
        n, e, size / 1e6, ms, mkb / 1024, mkb * 1024 / size, (mkb - fkb) / 1024,
        (mkb - fkb) * 1024 / size, ss, skb / 1024, ps,
        (pkb == "" || pkb == "-" ? "-" : sprintf("%.0f", pkb / 1024)), ratio }'
done
