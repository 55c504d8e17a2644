#!/usr/bin/env bash
# The workbook readers on a 200,000-row, two-column word list: an .xlsx
# written by openpyxl (write-only mode, as large exports are written), the
# same saved by LibreOffice as .xlsx and as .ods. Prints each file's packed
# and unpacked size, then what workbook_reader_bench measures.
#   bench/workbook_reader_bench.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=${2:-bench/data/workbooks}
bench=$build/workbook_reader_bench
[[ -x $bench ]] || { echo "build $bench first" >&2; exit 1; }
mkdir -p "$data"
rows=200000
src=$data/words-openpyxl.xlsx
if [[ ! -f $src ]]; then
  /usr/bin/python3 - "$src" "$rows" <<'PY'
import sys
import openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("単語")
ws.append(["見出し語", "意味"])
for i in range(1, int(sys.argv[2])):
    ws.append(["word%06d" % i, "意味の説明 %d番" % i])
wb.save(sys.argv[1])
PY
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for fmt in xlsx ods; do
  out=$data/words-calc.$fmt
  if [[ ! -f $out ]]; then
    soffice --headless -env:UserInstallation=file://$profile --convert-to $fmt \
      --outdir "$profile/out" "$src" >/dev/null 2>&1
    mv "$profile/out/words-openpyxl.$fmt" "$out"
  fi
done
for f in "$src" "$data/words-calc.xlsx" "$data/words-calc.ods"; do
  unpacked=$(unzip -l "$f" | tail -1 | awk '{print $1}')
  echo "$f: $(stat -c %s "$f") bytes, unpacked $unpacked bytes ($((unpacked / 1048576)) MiB)"
  "$bench" "$f"
done
