#!/usr/bin/python3
"""Compares our displayed texts of formatted numbers with LibreOffice's.

    bench/number_format_vs_libreoffice.py [BUILD_DIR] [--all] [--random N]

Writes a workbook of (format code, value) cases with openpyxl, has
LibreOffice convert it headless to CSV with the cell contents "as shown",
runs the same cases through BUILD_DIR/number_format_bench --lines (default
build/) and prints every case where the two differ. Known differences of
LibreOffice from Excel (where our texts follow Excel) are marked "known"
and do not count as failures; --all prints the agreeing cases as well.
--random N adds N codes made at random from common pieces (reported, not
counted: the known differences are not told apart there).

Known differences of LibreOffice from Excel:
  - General: LibreOffice's "as shown" text is not limited to the 11
    characters of a standard column: it shows up to 10 decimals or 15
    digits (0.3333333333, 123456789012), where Excel shows 0.333333333 and
    1.23457E+11.
  - The 1900 leap-year day: LibreOffice counts serials 1-59 one day later
    than Excel (its day 0 is 1899-12-30, it has no 1900-02-29), so serial
    60 is 1900/2/28 there and 1900/2/29 in Excel.
  - Japanese eras and weekdays (g, e, aaa) need a Japanese locale in
    LibreOffice; with the default locale it shows other texts.
  - A date or time out of range: LibreOffice shows the number or a run of
    "#" as long as it likes; we show "########" (a standard column).
  - [$-411]mmmm: LibreOffice writes 三月; Excel takes the system's name, 3月.
  - A minus zero: a negative value rounded to zero keeps its sign in Excel
    (-0, -00.00); LibreOffice drops it.
  - "#.##" shows a lone "." for 0 in Excel, nothing in LibreOffice.
  - A one-section code without digits ("x") shows -x for a negative value in
    Excel, x in LibreOffice.
  - Each % scales by 100 in Excel (0.0%% shows 0.5 as 5000.0%%); LibreOffice
    scales once.
  - 00E+0: Excel keeps two integer digits (12E+1); LibreOffice steps the
    exponent by two (01E+2).
  - Times: Excel rounds to the second shown (0.999999 as h:mm:ss is 0:00:00);
    LibreOffice cuts the fraction (23:59:59).
  - A/P keeps the case written in Excel (A, P); LibreOffice writes a, p.
  - A value that no condition of the code takes: LibreOffice shows it
    without its sign ([>100]0 shows -5 as 5); we show it as General (-5).
  - A whole number through a fixed-denominator fraction (# ?/4): we leave
    one more blank than LibreOffice.
  - A code that starts with a space: LibreOffice drops the space when it
    reads the workbook ( "kg"0 shows kg5 there, " kg5" here and in Excel).
  - [$¥-411] before a date or time code, and [h] with more than a few
    thousand hours: LibreOffice shows the code itself or #FMT.
  - #.## shows a whole number with its point (84.) in Excel; LibreOffice
    leaves the point out.
"""
import csv
import os
import random
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

# (format code, value). A value given as a str starting with "'" is a text cell.
CASES = [
    ("General", 0.333333333333), ("General", 123456789012), ("General", 12345678901),
    ("General", -0.5), ("General", 1e-5), ("General", 0.0001), ("General", -1234567890.5),
    ("0", 1.5), ("0", 2.5), ("0", -0.4), ("0.00", 1.005), ("0.00", 2.675), ("0.00", -3),
    ("#,##0", 1234567), ("#,##0", 0), ("#,###", 0), ("#.##", 0), ("0.0#", 1.5),
    ("#,##0.00", -1234.567), ("000-0000", 1234567), ("00000", 42), ("???.??", 3.1),
    ("#,##0,", 1234567), ("0.0,,\"M\"", 12345678), ("0%", 0.125), ("0.00%", -0.0005),
    ("0.00E+00", 12345), ("0.00E+00", 0.000123), ("0.0E-0", 12345), ("##0.0E+0", 12345),
    ("##0.0E+0", 0.5), ("0E+00", 0), ("# ?/?", 1.5), ("# ?/?", 3), ("# ?/?", 0.5),
    ("# ?/?", 0), ("# ??/??", 3.14159), ("?/?", 1.75), ("# ?/8", 2.3), ("0/100", 0.37),
    ("# ?/?", -1.25),
    ("0;-0;\"zero\"", 0), ("0;(0)", -5), ("0;;", -5), (";;;", 5), ("0.0;[Red]-0.0", -2),
    ("[>100]\"big\";[<0]\"neg\";0", 150), ("[>100]\"big\";[<0]\"neg\";0", -3),
    ("[>100]\"big\";[<0]\"neg\";0", 50), ("[<=100]0;0.0", 150), ("[Blue]0", 7),
    ("[Color10]0", 7), ("\"$\"0", -5), ("0\"円\"", 1200), ("\\$0", 3), ("0_);(0)", 5),
    ("[$¥-411]#,##0", 1234), ("[$$-409]#,##0.00", -12.5), ("*-0", 5), ("0*x", 5),
    ("yyyy/m/d", 45000), ("yyyy/mm/dd", 45000), ("yy/m/d", 45000), ("m/d/yyyy", 36526),
    ("d-mmm-yy", 45000), ("mmmm d, yyyy", 45000), ("mmmmm", 45000), ("dddd", 45000),
    ("ddd", 45000), ("yyyy\"年\"m\"月\"d\"日\"", 45000), ("h:mm", 0.75), ("h:mm:ss", 0.999999),
    ("hh:mm:ss", 0.5000058), ("h:mm AM/PM", 0.75), ("h:mm AM/PM", 0), ("h:mm:ss A/P", 0.25),
    ("mm:ss.0", 0.00123), ("[h]:mm:ss", 1.5), ("[mm]:ss", 0.1), ("[ss]", 0.01),
    ("yyyy/m/d h:mm", 45000.99999), ("h\"時\"mm\"分\"", 0.6), ("m", 45000), ("h:m", 0.6),
    ("yyyy/m/d", 1), ("yyyy/m/d", 61), ("yyyy/m/d", 2958465), ("yyyy/m/d", -1),
    ("yyyy/m/d", 3e6), ("@", "'abc"), ("@\"様\"", "'田中"), ("0;0;0;\"[\"@\"]\"", "'x"),
    ("0", "'text"), ("General", "'text"),
    ("[$-411]ggge\"年\"m\"月\"d\"日\"", 45000), ("[$-411]ge.m.d", 32874),
    ("[$-411]ggge\"年\"", 43586), ("[$-411]gge\"年\"", 43585), ("aaa", 45000),
    ("aaaa", 45000), ("yyyy/m/d(aaa)", 45001), ("[$-411]AM/PM h:mm", 0.75),
    ("0", 1e20), ("0.00", 123456789012345678), ("#,##0", -1e15), ("0.000", 1e-10),
    ("00.00", -0.001), ("#", 0.4), ("0.0", 0.05), ("0.0", 0.15), ("0.0", 0.25), ("0.0", 0.35),
    ("\"x\"", -3), ("0 \"kg\"", -2.5), ("#,##0.0,\"千\"", 123456), ("0.0%%", 0.5),
    ("0.00E+00", 9.999), ("0.0E+0", -0.00099), ("00E+0", 123), ("# ?/?", 0.99),
    ("# ?/4", 2.9), ("?? ?/?", 12.25), ("ss.00", 0.000011574), ("h:mm:ss.000", 0.123456789),
    ("[h]:mm", 2.75), ("[h]", 0.999), ("[m]", 1.0), ("yyyy", 0), ("m/d", 0), ("d", 0),
    ("mmm", 1), ("dddd", 1), ("dddd", 61), ("yyyy\"年\"m\"月\"", 60),
    ("#,##0;[Red]\\-#,##0", -1234), ("\"¥\"#,##0;\"¥\"\\-#,##0", -1234),
    ("_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", 1234),
    ("_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", 0),
    ("_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", "'abc"),
    ("General\"円\"", 5), ("General;-General", -5), ("0.00;General", -1.5),
    ("0;-0;0;@", 0), ("[>=1000]#,##0,\"K\";0", 1500), ("[>=1000]#,##0,\"K\";0", -1500),
    ("[<0]\"neg\"0;0", -3), ("[>=100]0;[<=-100]-0;0.0", -150), ("[>=100]0;[<=-100]-0;0.0", -5),
    ("[>100]\"big\";0.0;\"third\"", 50), ("[>100]\"big\";[<-100]\"small\"", 50),
    ("[>=-10]0;0.0", -5), ("[<=-10]0;0.0", -20), ("[<=-10]\"a\"0;0.0;\"z\"", 0),
    ("[>100]0", 5), ("[>100]\"big\";[<-100]\"small\"", -50),
    ("[$-411]dddd", 45000), ("[$-411]ddd", 45000), ("[$-411]mmm", 45000),
    ("[$-411]mmmm", 45000), ("[$-409]aaa", 45000),
]

# Cases where LibreOffice is known to show something else than Excel, with
# the reason (see the list at the top).
KNOWN = {
    ("General", 0.333333333333): "General width", ("General", 123456789012): "General width",
    ("General", 1e-5): "General width", ("General", -1234567890.5): "General width",
    ("0", -0.4): "minus zero", ("00.00", -0.001): "minus zero", ("#.##", 0): "lone point",
    ("\"x\"", -3): "sign without digits", ("0.0%%", 0.5): "each % scales",
    ("00E+0", 123): "exponent step", ("# ?/4", 2.9): "blank fixed denominator",
    ("h:mm:ss", 0.999999): "seconds rounded", ("hh:mm:ss", 0.5000058): "seconds rounded",
    ("ss.00", 0.000011574): "seconds rounded", ("h:mm:ss A/P", 0.25): "A/P case",
    ("yyyy/m/d", 1): "1900 days", ("yyyy", 0): "1900 days", ("m/d", 0): "1900 days",
    ("d", 0): "1900 days", ("mmm", 1): "1900 days", ("yyyy/m/d", -1): "out of range",
    ("yyyy/m/d", 3e6): "out of range", ("aaa", 45000): "Japanese weekday",
    ("aaaa", 45000): "Japanese weekday", ("yyyy/m/d(aaa)", 45001): "Japanese weekday",
    ("[>100]\"big\";[<-100]\"small\"", -50): "no section",
    ("[$-411]mmmm", 45000): "Japanese month names",
}

# The same codes in a workbook of the 1904 date system.
CASES_1904 = [
    ("yyyy/m/d", 0), ("yyyy/m/d dddd", 1), ("yyyy/m/d", 43538), ("yyyy/m/d h:mm", 100.25),
    ("[h]:mm", 1.25),
]


def random_cases(count):
    """Codes put together from the pieces real workbooks use, with values."""
    rnd = random.Random(11)
    numbers = ["0", "0.00", "#,##0", "#,##0.0", "0%", "0.0%", "0.00E+00", "# ?/?", "# ??/??",
               "#,##0,", "000", "#.##", "?.??", "0.0#"]
    dates = ["yyyy/m/d", "yy/mm/dd", "m/d", "d-mmm-yy", "mmmm", "ddd", "h:mm", "h:mm:ss",
             "hh:mm AM/PM", "[h]:mm", "mm:ss.00", "yyyy/m/d h:mm", "h\"時\"mm\"分\"",
             "yyyy\"年\"m\"月\"d\"日\"", "[$-411]ggge\"年\"m\"月\"d\"日\""]
    decor = ["", "\"円\"", "_)", " \"kg\"", "\"¥\"", "[Red]", "[$¥-411]"]
    out = []
    for _ in range(count):
        if rnd.random() < 0.6:
            body = rnd.choice(numbers)
            value = rnd.choice([rnd.uniform(-1e6, 1e6), rnd.uniform(-1, 1), rnd.randint(-99, 99),
                                rnd.uniform(0, 1e-3), 0])
        else:
            body = rnd.choice(dates)
            value = rnd.choice([rnd.uniform(367, 60000), rnd.uniform(0, 3)])
        pre, post = rnd.choice(decor), rnd.choice(decor)
        code = pre + body + post if not post.startswith("[") else post + body
        if rnd.random() < 0.3:
            code += ";" + rnd.choice(["(" + body + ")", "-" + body, "[Red]" + body, "\"neg\""])
        out.append((code, value))
    return out


def compare(cases, tool, work, date1904, show_all):
    """Prints the cases that differ; gives how many do."""
    book = openpyxl.Workbook()
    if date1904:
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    for row, (code, value) in enumerate(cases, start=1):
        cell = sheet.cell(row=row, column=1)
        cell.value = value[1:] if isinstance(value, str) else value
        cell.number_format = code
    name = "cases1904" if date1904 else "cases"
    book.save(os.path.join(work, name + ".xlsx"))
    subprocess.run(
        ["soffice", "--headless", "-env:UserInstallation=file:///tmp/lo-xfmt", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir", work,
         os.path.join(work, name + ".xlsx")],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, name + ".csv"), encoding="utf-8") as f:
        theirs = [r[0] if r else "" for r in csv.reader(f)]
    theirs += [""] * (len(cases) - len(theirs))
    lines = "".join(f"{code}\t{value if isinstance(value, str) else repr(value)}\n"
                    for code, value in cases)
    ours = subprocess.run([tool, "--lines"] + (["--1904"] if date1904 else []), input=lines,
                          capture_output=True, text=True, check=True).stdout.split("\n")
    differ = 0
    for (code, value), a, b in zip(cases, ours, theirs):
        known = None if date1904 else KNOWN.get((code, value))
        if a != b or show_all:
            mark = "same " if a == b else "known" if known else "DIFF "
            differ += a != b and not known
            print(f"{mark} {code!r:40} {value!r:18} ours {a!r:22} LibreOffice {b!r}"
                  + (f"  ({known})" if known and a != b else ""))
    return differ


def main():
    args = [a for i, a in enumerate(sys.argv[1:], start=1)
            if not a.startswith("--") and sys.argv[i - 1] != "--random"]
    show_all = "--all" in sys.argv
    tool = os.path.join(args[0] if args else "build", "number_format_bench")
    work = tempfile.mkdtemp(prefix="mrv-nf-")
    differ = compare(CASES, tool, work, False, show_all)
    print("-- 1904 date system")
    differ += compare(CASES_1904, tool, work, True, show_all)
    print(f"{len(CASES) + len(CASES_1904)} cases, {differ} differ beyond the known differences")
    if "--random" in sys.argv:
        count = int(sys.argv[sys.argv.index("--random") + 1])
        print(f"-- {count} codes made at random")
        compare(random_cases(count), tool, work, False, show_all)
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
