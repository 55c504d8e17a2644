#!/usr/bin/python3
"""Compares what mrvtool shows of every cell of a workbook with what
LibreOffice shows, cell for cell, on every sheet.

Ours: `mrvtool sheets --dump SHEET WORKBOOK` (the displayed texts as a
conversion takes them, one row a line, tab-separated, \\t \\n \\r \\\\ escaped).
LibreOffice's: its "as shown" CSV export of every sheet,
    soffice --headless --convert-to \\
      'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1'
which writes one BASE-SHEET.csv per sheet.

We follow a Japanese Excel, so a few differences from LibreOffice are known
and expected; they are counted apart from the rest:
  general   General-format numbers: Excel (and we) fit them into a standard
            column of 11 characters (0.333333333, 1.23457E+11); LibreOffice
            shows up to 15 significant digits (0.333333333333333,
            123456789012).
  locale    Built-in formats that follow the locale: built-in date format 14
            is yyyy/m/d in a Japanese Excel, while LibreOffice shows its own
            locale's short date (MM/DD/YY under en-US); likewise the currency
            and the names of months and weekdays. TRUE/FALSE are translated by
            LibreOffice under some locales (WAHR, VRAI).
  error     Error values Excel has no name for: LibreOffice shows Err:5xx.
  recalc    LibreOffice recalculates volatile formulas (RAND, NOW) on
            loading; we show the results saved in the file. Not told apart
            from other differences: check such cells by hand.
  boolean   A boolean that LibreOffice itself saved to .xls comes back to it
            as the number 1 or 0; Excel (and we) show TRUE or FALSE.
Everything else is listed as a difference, with the first examples.

usage: bench/compare_with_libreoffice.py WORKBOOK [--mrvtool PATH] [--examples N]
Exit status 0 when only known differences remain, 1 otherwise.
"""
import argparse
import csv
import os
import re
import subprocess
import sys
import tempfile

LO_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"


def unescape(field):
    out, i = [], 0
    while i < len(field):
        ch = field[i]
        if ch == "\\" and i + 1 < len(field):
            nxt = field[i + 1]
            out.append({"t": "\t", "n": "\n", "r": "\r"}.get(nxt, nxt))
            i += 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def our_grid(mrvtool, workbook, sheet):
    run = subprocess.run([mrvtool, "sheets", "--dump", sheet, workbook], capture_output=True)
    if run.returncode != 0:
        raise RuntimeError("mrvtool: " + run.stderr.decode("utf-8", "replace").strip())
    lines = run.stdout.decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [[unescape(f) for f in line.split("\t")] for line in lines]


def lo_grids(workbook, work):
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=" + profile,
                    "--convert-to", LO_FILTER, "--outdir", work, workbook],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = os.path.splitext(os.path.basename(workbook))[0]
    grids = {}
    for name in sorted(os.listdir(work)):
        if name.startswith(base + "-") and name.endswith(".csv"):
            sheet = name[len(base) + 1:-4]
            with open(os.path.join(work, name), newline="", encoding="utf-8") as f:
                grids[sheet] = list(csv.reader(f))
        elif name == base + ".csv":  # a workbook of one sheet
            with open(os.path.join(work, name), newline="", encoding="utf-8") as f:
                grids[None] = list(csv.reader(f))
    return grids


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def close(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-5 * max(abs(a), abs(b))


def classify(ours, theirs):
    if close(number(ours), number(theirs)):
        return "general"
    if "," in ours and close(number(ours.replace(".", "").replace(",", ".")), number(theirs)):
        return "locale"
    if re.fullmatch(r"Err:\d+", theirs):
        return "error"
    if (ours, theirs) in (("TRUE", "1"), ("FALSE", "0")):
        return "boolean"
    if theirs in ("WAHR", "FALSCH", "VRAI", "FAUX") or re.fullmatch(r"\d{1,2}/\d{1,2}/\d{2,4}", theirs):
        return "locale"
    return "other"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("workbook")
    parser.add_argument("--mrvtool", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "build", "mrvtool"))
    parser.add_argument("--examples", type=int, default=20)
    args = parser.parse_args()
    counts = {"same": 0, "general": 0, "locale": 0, "error": 0, "boolean": 0, "other": 0}
    examples = []
    with tempfile.TemporaryDirectory() as work:
        grids = lo_grids(os.path.abspath(args.workbook), work)
        if not grids:
            print("LibreOffice wrote no CSV for " + args.workbook, file=sys.stderr)
            return 1
        for sheet, theirs in grids.items():
            if sheet is None:
                listed = subprocess.run([args.mrvtool, "sheets", args.workbook],
                                        capture_output=True, text=True).stdout.split("\n")
                sheet = listed[0] if listed and listed[0] else "Sheet1"
            ours = our_grid(args.mrvtool, args.workbook, sheet)
            rows = max(len(ours), len(theirs))
            for r in range(rows):
                a_row = ours[r] if r < len(ours) else []
                b_row = theirs[r] if r < len(theirs) else []
                for c in range(max(len(a_row), len(b_row))):
                    a = a_row[c] if c < len(a_row) else ""
                    b = b_row[c] if c < len(b_row) else ""
                    if a == b:
                        counts["same"] += 1
                        continue
                    kind = classify(a, b)
                    counts[kind] += 1
                    if kind == "other" and len(examples) < args.examples:
                        examples.append((sheet, r + 1, c + 1, a, b))
    print("cells: %(same)d same, %(general)d General precision, %(locale)d locale, "
          "%(error)d error names, %(boolean)d booleans, %(other)d other differences" % counts)
    for sheet, row, column, a, b in examples:
        print("  %s!R%dC%d: ours %r, LibreOffice %r" % (sheet, row, column, a, b))
    return 0 if counts["other"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
