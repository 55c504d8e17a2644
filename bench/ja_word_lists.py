#!/usr/bin/python3
"""Japanese word lists of other kinds than EDICT, for bench/reading_accuracy.sh.

Writes OUT/NAME.pairs ("word TAB reading|reading... TAB -") for:
  vocabulary  the words of libkkc-data's language model (a corpus's words
              with their readings) seen more than the fewest times;
  names       people's names: SKK-JISYO.jinmei and SKK-JISYO.fullname;
  proper      other proper nouns: SKK-JISYO.propernoun (firms, schools,
              works, books);
  compounds   compound words and set phrases: SKK-JISYO.hukugougo;
  places      names of places that are no municipality nor station: those
              SKK-JISYO.L and SKK-JISYO.jinmei mark as 地名, and the words of
              the vocabulary and SKK-JISYO.L that name a mountain, river,
              island, cape, valley, pass or lake (富士山, 信濃川, 小島);
  numbers     a number (kanji or digits) and one or two kanji after it
              (counters, dates: 三本, 二十日, 一昨日), from the vocabulary,
              the compounds and SKK-JISYO.L.
They are measures only: the providers never read them. Debian's lists of
places (SKK-JISYO.geo, .station, .zipcode) are left out on purpose: they
hold every station and municipality.
Needs python3-marisa (libkkc-data's tries) and skkdic-extra.
"""
import os
import re
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "build/bench-readings"
os.makedirs(out, exist_ok=True)

KANJI = r"\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff々〆ヶ"
HAS_KANJI = re.compile(f"[{KANJI}]")
WORD = re.compile(f"^[{KANJI}\u3041-\u30ff]+$")
READING = re.compile("^[\u3041-\u309fー]+$")
# Names of mountains, rivers, islands, capes, valleys, passes and lakes.
FEATURE = re.compile(f"^[{KANJI}]{{1,4}}[山川島岳浦沢崎谷峠湖]$")
NUMBER = re.compile(f"^[0-9０-９〇一二三四五六七八九十百千万億兆何数幾]+[{KANJI}]{{1,2}}$")


def add(table, word, reading):
    if not HAS_KANJI.search(word) or not WORD.match(word) or not READING.match(reading):
        return
    readings = table.setdefault(word, [])
    if reading not in readings:
        readings.append(reading)


def skk(path, table, places=None):
    if not os.path.exists(path):
        print(f"{path} is missing (Debian package skkdic-extra)", file=sys.stderr)
        return
    text = open(path, "rb").read().decode("euc_jis_2004", errors="replace")
    for line in text.splitlines():
        if not line or line.startswith(";"):
            continue
        reading, _, rest = line.partition(" /")
        for candidate in rest.split("/"):
            word, _, note = candidate.partition(";")
            add(table, word, reading)
            if places is not None and "地名" in note:
                add(places, word, reading)


def kkc(table):
    folder = "/usr/lib/x86_64-linux-gnu/libkkc/models/sorted3"
    try:
        import marisa
    except ImportError:
        print("python3-marisa is missing; no vocabulary list", file=sys.stderr)
        return
    if not os.path.exists(folder + "/data.1gram.index"):
        print("libkkc-data is missing; no vocabulary list", file=sys.stderr)
        return
    trie = marisa.Trie()
    trie.load(folder + "/data.1gram.index")
    costs = open(folder + "/data.1gram", "rb").read()
    # Each unigram has three 16-bit values, the first its cost; the largest
    # cost is that of the words seen the fewest times, whose readings are
    # mostly an analyser's guesses (過飽和 よぎあわ).
    cost = lambda i: struct.unpack_from("<H", costs, 6 * i)[0]
    rarest = max(cost(i) for i in range(trie.num_keys()))
    agent = marisa.Agent()
    agent.set_query("")
    while trie.predictive_search(agent):
        reading, _, word = agent.key_str().partition("/")
        if word and cost(agent.key_id()) < rarest:
            add(table, word, reading)


def write(name, table):
    with open(f"{out}/{name}.pairs", "w") as f:
        for word, readings in table.items():
            f.write(f"{word}\t{'|'.join(readings)}\t-\n")
    print(f"{name}: {len(table)} words", file=sys.stderr)


skkdir = "/usr/share/skk"
lists = {"vocabulary": {}, "names": {}, "proper": {}, "compounds": {}}
places = {}
kkc(lists["vocabulary"])
skk(f"{skkdir}/SKK-JISYO.jinmei", lists["names"], places)
skk(f"{skkdir}/SKK-JISYO.fullname", lists["names"])
skk(f"{skkdir}/SKK-JISYO.propernoun", lists["proper"])
skk(f"{skkdir}/SKK-JISYO.hukugougo", lists["compounds"])
large = {}
skk(f"{skkdir}/SKK-JISYO.L", large, places)
numbers = {}
for table in [lists["vocabulary"], lists["compounds"], large]:
    for word, readings in table.items():
        if NUMBER.match(word):
            for r in readings:
                add(numbers, word, r)
lists["numbers"] = numbers
for table in [lists["vocabulary"], large]:
    for word, readings in table.items():
        if FEATURE.match(word):
            for r in readings:
                add(places, word, r)
lists["places"] = places
for name, table in lists.items():
    write(name, table)
