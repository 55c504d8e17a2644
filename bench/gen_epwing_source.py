#!/usr/bin/env python3
"""Writes the source text of the EPWING benchmark book (the format of
scripts/fixtures/make_epwing_book.py): N articles (default 100,000) with
kana and kanji headings, three word keys and a keyword key each, two or
three text lines, and external characters of both widths in every tenth.

    gen_epwing_source.py OUT [N]
"""
import random
import sys

KANA = [chr(c) for c in range(0x3042, 0x3093)]
KATAKANA = [chr(c) for c in range(0x30A2, 0x30F3)]
KANJI = list("日本語辞書文字漢字読書会社学校先生時間自動車電話番号世界経済政治"
             "大小中山川田水火木金土月人口手足目耳心体力気天雨雪風花草鳥魚犬猫")
WORDS = ["名詞", "動詞", "形容詞", "副詞", "用例", "参照", "意味", "語源", "古語", "方言"]


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rnd = random.Random(20270101)
    lines = ["@book BENCH ベンチマーク辞典",
             "@half h1 00183C7EFFFF7E3C1800FF00FF00FF00",
             "@full f1 0000FFFF80018001BFFDA005A005A7E5A425A425A7E5A005BFFD8001FFFF0000"]
    for i in range(count):
        kana = "".join(rnd.choice(KANA) for _ in range(rnd.randint(2, 6)))
        kanji = "".join(rnd.choice(KANJI) for _ in range(rnd.randint(1, 3))) + str(i)
        lines.append(f"H\t{kana}【{kanji}】")
        lines.append(f"K\t{kana}")
        lines.append(f"K\t{kanji}")
        lines.append("K\t" + "".join(rnd.choice(KATAKANA) for _ in range(3)) + str(i))
        lines.append("W\t" + rnd.choice(WORDS))
        for _ in range(rnd.randint(2, 3)):
            text = "".join(rnd.choice(KANJI + KANA) for _ in range(rnd.randint(10, 40)))
            if i % 10 == 0:
                text += "{h:h1}{f:f1}"
            lines.append(f"T\t{rnd.choice(WORDS)}。{text}。")
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
