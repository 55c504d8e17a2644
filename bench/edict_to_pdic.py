#!/usr/bin/env python3
"""Rewrites EDICT as a PDIC one-line text file in Shift_JIS, for timing a
conversion whose readings come from the input method (the brackets are
left out): "headword /// gloss; gloss" per line, CR LF line ends.

usage: bench/edict_to_pdic.py [EDICT (/usr/share/edict/edict)] OUT-FILE

The header line is skipped, and so are the few lines whose headword or
glosses Shift_JIS (code page 932) cannot write.
"""
import sys


def main(argv):
    if len(argv) == 2:
        source, out = "/usr/share/edict/edict", argv[1]
    elif len(argv) == 3:
        source, out = argv[1], argv[2]
    else:
        sys.exit(__doc__.split("\n\n")[1])
    written = skipped = 0
    with open(source, encoding="euc_jp", errors="strict") as f, open(out, "wb") as o:
        for number, line in enumerate(f):
            line = line.rstrip("\n")
            if number == 0 or " /" not in line:
                continue  # the header line, or no glosses
            head, glosses = line.split(" /", 1)
            headword = head.split(" [", 1)[0]
            meaning = "; ".join(g for g in glosses.split("/") if g)
            try:
                o.write(f"{headword} /// {meaning}\r\n".encode("cp932"))
                written += 1
            except UnicodeEncodeError:
                skipped += 1
    print(f"{out}: {written} entries ({skipped} lines Shift_JIS cannot write left out)",
          file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
