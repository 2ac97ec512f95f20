"""Writes small PDF files from Python values (standard library only).

Objects are Python values: int, float, bool, None (null), Name("X"),
bytes (a literal string), Hex(b"..") (a hex string), list (an array),
dict (a dictionary with str keys), Ref(n) (a reference) and Stream(dict,
data, flate=False). A PdfWriter numbers objects from 1, writes them in
number order with a classic cross-reference table, and leaves free the
numbers it never filled (so references to them name missing objects).
"""

import zlib


class Name(str):
    pass


class Hex(bytes):
    pass


class Ref:
    def __init__(self, num, gen=0):
        self.num, self.gen = num, gen


class Stream:
    def __init__(self, entries, data, flate=False):
        self.entries = dict(entries)
        self.data = zlib.compress(data) if flate else data
        if flate:
            self.entries["Filter"] = Name("FlateDecode")


def _escape(s):
    out = bytearray()
    for c in s:
        if c in b"()\\":
            out += b"\\" + bytes([c])
        elif c < 32 or c > 126:
            out += b"\\%03o" % c
        else:
            out.append(c)
    return bytes(out)


def serialize(v):
    if v is None:
        return b"null"
    if isinstance(v, bool):
        return b"true" if v else b"false"
    if isinstance(v, int):
        return str(v).encode()
    if isinstance(v, float):
        return ("%.6f" % v).rstrip("0").rstrip(".").encode()
    if isinstance(v, Name):
        return b"/" + v.encode()
    if isinstance(v, Hex):
        return b"<" + v.hex().encode() + b">"
    if isinstance(v, bytes):
        return b"(" + _escape(v) + b")"
    if isinstance(v, str):
        return b"(" + _escape(v.encode("latin-1")) + b")"
    if isinstance(v, Ref):
        return b"%d %d R" % (v.num, v.gen)
    if isinstance(v, list):
        return b"[" + b" ".join(serialize(x) for x in v) + b"]"
    if isinstance(v, dict):
        return b"<<" + b"".join(b"/" + k.encode() + b" " + serialize(x) + b" " for k, x in v.items()) + b">>"
    if isinstance(v, Stream):
        entries = dict(v.entries)
        entries["Length"] = len(v.data)
        return serialize(entries) + b"\nstream\n" + v.data + b"\nendstream"
    raise TypeError("cannot serialize %r" % (v,))


class PdfWriter:
    def __init__(self, version="1.7"):
        self.version = version
        self.objects = {}

    def add(self, value, num=None):
        """Stores the value under num (the next free number by default)."""
        if num is None:
            num = max(self.objects, default=0) + 1
        self.objects[num] = value
        return Ref(num)

    def to_bytes(self, trailer):
        out = bytearray(b"%%PDF-%s\n%%\xe2\xe3\xcf\xd3\n" % self.version.encode())
        size = max(self.objects, default=0) + 1
        offsets = {}
        for num in sorted(self.objects):
            offsets[num] = len(out)
            out += b"%d 0 obj\n" % num + serialize(self.objects[num]) + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n" % size
        for num in range(size):
            if num in offsets:
                out += b"%010d 00000 n \n" % offsets[num]
            else:
                out += b"0000000000 65535 f \n"
        entries = dict(trailer)
        entries["Size"] = size
        out += b"trailer\n" + serialize(entries) + b"\nstartxref\n%d\n%%%%EOF\n" % xref
        return bytes(out)
