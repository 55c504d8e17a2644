#!/usr/bin/python3
"""Writes the benchmark workbooks: a sheet "Words" of two columns, a
header row (word, meaning) and ROWS entries. openpyxl writes it, streamed
(inline strings, no <dimension>: the used range has to be found from the
cells), as words-openpyxl.xlsx; LibreOffice headless saves it as .xlsx
(shared strings, a dimension, as spreadsheet applications write it) and
.ods. An .xls sheet holds at most 65,536 rows, so the .xls gets the first
65,535 entries (its own file, written and converted the same way).

Needs python3-openpyxl and libreoffice-calc-nogui.
usage: bench/gen_workbook.py OUTDIR [ROWS]   (default 200000)
writes OUTDIR/words.xlsx, OUTDIR/words-openpyxl.xlsx, OUTDIR/words.ods,
OUTDIR/words.xls
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

import openpyxl

KANA = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
KANJI = "日本語辞書単語意味説明名詞動詞形容詞副詞文字学習会話研究表現言葉"


def write(path, rows, seed=1):
    rnd = random.Random(seed)
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Words")
    sheet.append(["word", "meaning"])
    for i in range(rows):
        word = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(3, 12)))
        meaning = "".join(rnd.choice(KANJI + KANA) for _ in range(rnd.randint(4, 30)))
        sheet.append(["%s%d" % (word, i), "%s (%d)" % (meaning, i)])
    book.save(path)


def convert(source, out_dir, target, profile):
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                    "--convert-to", target, "--outdir", out_dir, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    out_dir = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "profile")
        raw = os.path.join(work, "raw")
        os.makedirs(raw)
        xlsx = os.path.join(raw, "words.xlsx")
        write(xlsx, rows)
        shutil.copy(xlsx, os.path.join(out_dir, "words-openpyxl.xlsx"))
        convert(xlsx, out_dir, "ods", profile)
        convert(xlsx, out_dir, "xlsx:Calc MS Excel 2007 XML", profile)
        small = os.path.join(work, "words.xlsx")
        write(small, min(rows, 65535))
        convert(small, work, "xls:MS Excel 97", profile)
        shutil.copy(os.path.join(work, "words.xls"), os.path.join(out_dir, "words.xls"))


if __name__ == "__main__":
    main()
