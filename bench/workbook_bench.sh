#!/usr/bin/env bash
# Times Step 1 of a workbook conversion against LibreOffice's own conversion
# of the same file to CSV, in the same run, for each format.
#
#   ours:        build/workbook_step1_bench FILE: Step 1 alone (the first
#                sheet offered, columns A and B, into the intermediate CSV
#                file), as it reports its own time; the choice before it,
#                which opens the workbook too, is shown apart
#   LibreOffice: soffice --headless --convert-to csv FILE (after one warm-up
#                conversion, so that its profile exists)
#
# GNU time (/usr/bin/time) gives LibreOffice's wall seconds and the peak
# resident memory of both; the median of --runs runs is reported. Goals: our time at most a
# tenth of LibreOffice's, our peak memory below three times the workbook's
# unpacked size (the sum of a zip's uncompressed parts; an .xls's size).
#
# usage: bench/workbook_bench.sh [--runs N] [--rows N] [--dir DIR] [--keep]
#   --rows N   entries of the generated workbooks (default 200000; the .xls
#              holds at most 65,535)
#   --dir DIR  use the workbooks of bench/gen_workbook.py already in DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MRV_BUILD_DIR:-$root/build}
runs=3
rows=200000
dir=""
keep=0
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/workbook-bench.XXXXXX)
if ((keep == 0)); then trap 'rm -rf "$work"' EXIT; fi
if [[ -z $dir ]]; then
  dir=$work/books
  echo "generating workbooks of $rows rows in $dir ..." >&2
  /usr/bin/python3 "$root/bench/gen_workbook.py" "$dir" "$rows"
fi
profile=file://$work/lo-profile

# "seconds kilobytes" of one run of the command; with ours, the step's own
# seconds and the choice's seconds.
timed() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    return 1
  }
  local step
  step=$(sed -n 's/^choice \([0-9.]*\) s  step1 \([0-9.]*\) s.*/\2 \1/p' "$work/stdout")
  if [[ -n $step ]]; then
    read -r s c <<<"$step"
    echo "$s $(cut -d' ' -f2 "$work/time") $c"
  else
    cat "$work/time"
  fi
}

# The median line of the runs, by seconds.
median() {
  sort -n | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}

unpacked_bytes() {
  case $1 in
    *.xls) stat -c %s "$1" ;;
    *) /usr/bin/python3 -c 'import sys, zipfile; print(sum(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' "$1" ;;
  esac
}

lo_convert=(soffice --headless "-env:UserInstallation=$profile" --convert-to csv --outdir "$work/lo")

"${lo_convert[@]}" "$dir/words.xlsx" >/dev/null 2>&1 || true  # warm-up: the profile
printf "%-19s %8s %8s %9s %9s %7s %9s %9s %6s\n" workbook records "choice s" "step 1 s" \
  "LO s" ratio "ours MiB" "unpacked" ratio
for name in words.xlsx words-openpyxl.xlsx words.xls words.ods; do
  book=$dir/$name
  [[ -f $book ]] || continue
  records=$("$build/workbook_step1_bench" "$book" | sed -n 's/.*records \([0-9]*\).*/\1/p')
  ours=$(for ((i = 0; i < runs; ++i)); do timed "$build/workbook_step1_bench" "$book"; done | median)
  lo=$(for ((i = 0; i < runs; ++i)); do timed "${lo_convert[@]}" "$book"; done | median)
  read -r our_s our_kb choice_s <<<"$ours"
  read -r lo_s _ <<<"$lo"
  unpacked=$(unpacked_bytes "$book")
  awk -v f="$name" -v n="$records" -v cs="$choice_s" -v os="$our_s" -v ls="$lo_s" -v kb="$our_kb" \
    -v u="$unpacked" 'BEGIN { printf "%-19s %8d %8.3f %9.3f %9.3f %7.3f %9.1f %9.1f %6.2f\n", f, n,
             cs, os, ls, os / ls, kb / 1024, u / 1048576, kb * 1024 / u }'
done
