#!/usr/bin/env python3
"""Makes the inputs of bench_jbig2_text in <dir>: the letter page of text of
make_pages.sh at 300 dpi (ghostscript), cut into its connected components,
each distinct component a symbol of one dictionary and every component an
instance of one text region covering the page; written MQ coded
(text300.mq.jb2) and Huffman coded (text300.huff.jb2) as embedded streams.
  make_jbig2_text.py <dir>"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/fixtures/jbig2"))
from jb2gen_symbols import Instance, Stream, Sym, symbol_dictionary, text_region  # noqa: E402

PS = """/Times-Roman findfont 10 scalefont setfont
/y 750 def
0 1 62 {
  /i exch def
  54 y moveto
  (Line ) show i 10 string cvs show
  (: the quick brown fox jumps over the lazy dog, PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS 0123456789.) show
  /y y 11.5 sub def
} for
showpage
"""


def read_pbm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 3:  # magic, width, height; comments skipped
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
        fields.append(m.group(2))
        pos = m.end()
    w, h = int(fields[1]), int(fields[2])
    stride = (w + 7) // 8
    pixels = data[pos + 1:]
    return w, h, [pixels[y * stride:(y + 1) * stride] for y in range(h)]


def components(w, h, rows):
    """Connected components (8-neighbours) as lists of runs (y, x0, x1)."""
    parent = []

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    runs, prev = [], []
    for y, row in enumerate(rows):
        bits = bin(int.from_bytes(row, "big"))[2:].zfill(len(row) * 8)[:w]
        cur = []
        for m in re.finditer("1+", bits):
            i = len(runs)
            runs.append((y, m.start(), m.end() - 1))
            parent.append(i)
            for j in prev:
                _, a, b = runs[j]
                if a <= m.end() and b >= m.start() - 1:
                    ri, rj = find(i), find(j)
                    if ri != rj:
                        parent[ri] = rj
            cur.append(i)
        prev = cur
    groups = {}
    for i, r in enumerate(runs):
        groups.setdefault(find(i), []).append(r)
    return list(groups.values())


def main(out):
    os.makedirs(out, exist_ok=True)
    ps, pbm = os.path.join(out, "page.ps"), os.path.join(out, "text300.pbm")
    with open(ps, "w") as fh:
        fh.write(PS)
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r300", "-sOutputFile=" + pbm, ps],
                   check=True)
    w, h, rows = read_pbm(pbm)
    shapes, instances = {}, []
    for comp in components(w, h, rows):
        top = min(r[0] for r in comp)
        left = min(r[1] for r in comp)
        cw = max(r[2] for r in comp) - left + 1
        ch = max(r[0] for r in comp) - top + 1
        key = (cw, ch, tuple(sorted((y - top, a - left, b - left) for y, a, b in comp)))
        instances.append((top, left, shapes.setdefault(key, len(shapes))))
    # Symbols by height, then width (widths and heights only grow).
    order = sorted(shapes, key=lambda k: (k[1], k[0]))
    index = {k: i for i, k in enumerate(order)}
    classes = []
    for k in order:
        cw, ch, runs = k
        bm = [[0] * cw for _ in range(ch)]
        for y, a, b in runs:
            for x in range(a, b + 1):
                bm[y][x] = 1
        if not classes or classes[-1][0] != ch:
            classes.append((ch, []))
        classes[-1][1].append(Sym(bm))
    byid = {v: index[k] for k, v in shapes.items()}
    strips, last_t = [], -1
    for top, left, sid in sorted(instances):
        if top != last_t:
            strips.append([top, []])
            last_t = top
        strips[-1][1].append((left, byid[sid]))
    for huffman, name in ((False, "mq"), (True, "huff")):
        s = Stream()
        s.page(w, h)
        data, syms, _ = symbol_dictionary(classes, huffman=huffman)
        d = s.add(0, data)
        coded, prev_t, first_s = [], -1, 0
        for top, items in strips:
            insts, cur = [], None
            for left, sid in items:
                if cur is None:
                    insts.append(Instance(left - first_s, sid))
                    first_s = left
                else:
                    insts.append(Instance(left - cur, sid))
                cur = left + len(syms[sid][0]) - 1
            coded.append((top - prev_t, insts))
            prev_t = top
        tr, _, _ = text_region(syms, coded, w, h, huffman=huffman)
        s.add(6, tr, refs=[d])
        s.add(49, b"")
        with open(os.path.join(out, f"text300.{name}.jb2"), "wb") as fh:
            fh.write(s.out)
    print(f"{len(shapes)} symbols, {len(instances)} instances")


if __name__ == "__main__":
    main(sys.argv[1])
