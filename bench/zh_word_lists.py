#!/usr/bin/python3
"""Chinese word lists of other kinds than CC-CEDICT, for bench/reading_accuracy.sh.

Usage: zh_word_lists.py OUT CEDICT NPMDIR
Writes OUT/zh-NAME.pairs ("word TAB pinyin|pinyin... TAB -", numbered
PinYin as CC-CEDICT writes it: tone 5 for the neutral tone, u: for ü, the r
of erhua r5, 一 yi1 and 不 bu4 whatever tone they take before another):
  vocabulary  words of two or three characters of @pinyin-pro/data's
              modern dictionary (npm, ISC; where its words and readings come
              from the package does not say; it writes the neutral tone of
              common words, 时候 shí hou, and the tone changes of 一 and 不,
              which CC-CEDICT never writes, so it is not made from
              CC-CEDICT);
  phrases     set phrases: the entries of four characters or more of the
              same dictionary (chengyu, sayings);
  polyphones  the words of cnchar-poly (npm, MIT; gathered from the web and
              edited by its author, as its README says), a list of words
              whose characters have several readings (弹琴, 数落, 都市);
  surnames    pinyin-pro's surnames (npm, MIT), single and compound, read
              as surnames (单 shàn, 尉迟 yù chí);
  proper      CC-CEDICT's proper nouns (those whose PinYin starts with a
              capital letter), each headword once;
  idioms      CC-CEDICT's entries marked "(idiom)", each headword once.
The last two are subsets of CC-CEDICT by kind, kept beside the independent
lists because no other source of proper nouns with tones was found. All
are measures only: the provider never reads them.
"""
import json
import os
import re
import sys
import unicodedata

out, cedict, npm = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(out, exist_ok=True)

HAN = re.compile(r"^[\u3400-\u4dbf\u4e00-\u9fff\U00020000-\U0003134f]+$")
TONE_MARKS = {"\u0304": "1", "\u0301": "2", "\u030c": "3", "\u0300": "4"}


def numbered(syllable):
    """lǜ -> lu:4, shang -> shang5, ḿ -> m2; None for anything else."""
    tone, letters = "5", ""
    for c in unicodedata.normalize("NFD", syllable.lower()):
        if c in TONE_MARKS:
            tone = TONE_MARKS[c]
        elif c == "\u0308":
            letters += ":"
        elif c == "\u0302":
            continue
        elif "a" <= c <= "z":
            letters += c
        else:
            return None
    return letters + tone if letters else None


def normalised(word, syllables):
    """The reading in CC-CEDICT's conventions, or None."""
    if len(syllables) != len(word):
        return None
    result = []
    for k, (c, s) in enumerate(zip(word, syllables)):
        s = s.replace("v", "u:")
        if c == "一" and s[:-1] == "yi":
            s = "yi1"
        elif c == "不" and s in ("bu2", "bu4"):
            s = "bu4"
        elif c in "儿兒" and k > 0 and s == "er5":
            s = "r5"
        result.append(s)
    return " ".join(result)


def add(table, word, reading):
    if not HAN.match(word) or len(word) < 1 or reading is None:
        return
    readings = table.setdefault(word, [])
    if reading not in readings:
        readings.append(reading)


def marked(table, word, text):
    syllables = [numbered(s) for s in text.split()]
    if None in syllables:
        return
    add(table, word, normalised(word, syllables))


def write(name, table):
    with open(os.path.join(out, f"zh-{name}.pairs"), "w", encoding="utf-8") as f:
        for word, readings in table.items():
            f.write(f"{word}\t{'|'.join(readings)}\t-\n")


def package_file(package, path):
    full = os.path.join(npm, package, "package", path)
    if not os.path.exists(full):
        print(f"{full} is missing (npm pack {package})", file=sys.stderr)
        return None
    return open(full, encoding="utf-8").read()


vocabulary, phrases = {}, {}
text = package_file("pinyin-pro-data", "json/modern.json")
if text:
    for word, (reading, _frequency) in json.loads(text).items():
        if len(word) >= 2:
            marked(vocabulary if len(word) <= 3 else phrases, word, reading)

polyphones = {}
text = package_file("cnchar-poly", "cnchar.poly.min.js")
if text:
    # The bundle keeps its table as one JSON string literal.
    m = re.search(r"JSON\.parse\('((?:[^'\\]|\\.)*)'\)", text)
    if m:
        for word, reading in json.loads(m.group(1).replace("\\'", "'")).items():
            if len(word) >= 2:
                marked(polyphones, word, reading)

surnames = {}
text = package_file("pinyin-pro", "dist/index.js")
if text:
    # The surnames' table is the object that starts with the compound ones.
    start = text.find('{"南宫"')
    if start >= 0:
        for word, reading in json.loads(text[start : text.find("}", start) + 1]).items():
            marked(surnames, word, reading)

proper, idioms = {}, {}
line_form = re.compile(r"^(\S+) (\S+) \[([^\]]+)\] /(.*)/\s*$")
for line in open(cedict, encoding="utf-8"):
    m = line_form.match(line)
    if not m:
        continue
    simplified, pinyin, gloss = m.group(2), m.group(3), m.group(4)
    if pinyin[:1].isupper():
        add(proper, simplified, pinyin.lower())
    if "(idiom)" in gloss:
        add(idioms, simplified, pinyin.lower())

for name, table in [("vocabulary", vocabulary), ("phrases", phrases),
                    ("polyphones", polyphones), ("surnames", surnames),
                    ("proper", proper), ("idioms", idioms)]:
    write(name, table)
    print(f"zh-{name}: {len(table)} words", file=sys.stderr)
