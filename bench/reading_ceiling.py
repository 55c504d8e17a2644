#!/usr/bin/env python3
"""How far a better choice among MeCab's analyses could take the Japanese
readings of EDICT's common entries.

For each common headword, the candidates are the provider's reading and the
readings of MeCab's N best analyses (its own readings joined, no rules); a
headword counts as within reach when one of its common readings is among
them. The share for N = 0 is the provider's own figure; the others are the
most that a perfect choice among the candidates could reach, as a share of
all common entries (a headword listed with two common readings counts twice
and can be right once, a headword listed twice with one reading twice). Where the candidates differ, the count of headwords
the provider already reads right says how sure such a choice must be.

usage: reading_ceiling.py PAIRS GOT DICTIONARY_FOLDER [N ...]
  PAIRS   build/bench-readings/ja.pairs (headword, reading, P or -)
  GOT     the provider's readings, a line per line of PAIRS
Needs the mecab command (Debian package mecab).
"""
import collections
import shutil
import subprocess
import sys


def hiragana(text):
    return "".join(chr(ord(c) - 0x60) if 0x30A1 <= ord(c) <= 0x30F6 else c for c in text)


def nbest_readings(headwords, folder, n):
    # One sentence per headword, each followed by a lone 。 whose readings
    # (。 in every analysis) mark where the next headword's begin.
    text = "".join(h + "\n。\n" for h in headwords)
    out = subprocess.run(
        ["mecab", "-d", folder, "-N", str(n), "-F", "%f[7]", "-U", "%M", "-E", "\n"],
        input=text, capture_output=True, text=True, check=True).stdout
    groups, current, after_mark = [], [], False
    for line in out.split("\n")[:-1]:
        if line == "。":
            if not after_mark:
                groups.append(current)
                current = []
            after_mark = True
        else:
            after_mark = False
            current.append(hiragana(line))
    if len(groups) != len(headwords):
        sys.exit(f"mecab gave {len(groups)} analyses for {len(headwords)} headwords")
    return groups


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    pairs, got, folder = sys.argv[1:4]
    depths = [int(n) for n in sys.argv[4:]] or [0, 1, 2, 3, 5, 10]
    if not shutil.which("mecab"):
        sys.exit("the mecab command is missing (Debian package mecab)")
    common = collections.defaultdict(list)
    ours = {}
    entries = 0
    with open(pairs, encoding="utf-8") as p, open(got, encoding="utf-8") as g:
        for line, reading in zip(p, g):
            headword, listed, mark = line.rstrip("\n").split("\t")[:3]
            ours.setdefault(headword, reading.rstrip("\n"))
            if mark == "P":
                common[headword].append(hiragana(listed))
                entries += 1
    headwords = list(common)
    analyses = nbest_readings(headwords, folder, max(depths + [1]))
    for n in depths:
        reach = choices = kept = 0
        for h, a in zip(headwords, analyses):
            candidates = set(a[:n]) | {ours[h]}
            # One reading is right for each of the headword's entries that
            # list it (EDICT lists some headword and reading twice).
            reach += max(common[h].count(c) for c in candidates)
            if len(candidates) > 1:
                choices += 1
                kept += ours[h] in common[h]
        print(f"provider + {n:2d} best analyses: {reach} of {entries} common entries "
              f"({100 * reach / entries:.2f} %); a choice on {choices} headwords, "
              f"the provider's reading right on {kept} of them")


if __name__ == "__main__":
    main()
