#!/usr/bin/env python3
"""Writes compound files (the sector container of the binary Office formats),
including damaged ones, for tests. Standard library only.

    w = CfbWriter(major=3)                 # 512-byte sectors (major=4: 4096)
    w.add_stream(["WordDocument"], data)   # a stream of the root storage
    w.add_stream(["ObjectPool", "_1", "WordDocument"], data)  # storages made as needed
    f = w.build()                          # a CfbFile: bytes plus layout
    f.set_fat(sector, value); f.set_entry(index, "childID", 7); f.set_header("numFatSectors", 9)
    open(path, "wb").write(f.data)

As a program: cfb_writer.py OUT NAME=FILE... writes the files as root streams;
cfb_writer.py --list FILE lists the entries of a compound file;
cfb_writer.py --repack IN OUT [DROP...] copies the root streams of IN, less DROP.
"""
import struct
import sys

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
DIFSECT = 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF
SIGNATURE = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
MINI_CUTOFF = 4096

HEADER_FIELDS = {  # name: (offset, struct format)
    "signature": (0, "<Q"), "minorVersion": (24, "<H"), "majorVersion": (26, "<H"),
    "byteOrder": (28, "<H"), "sectorShift": (30, "<H"), "miniSectorShift": (32, "<H"),
    "numDirectorySectors": (40, "<I"), "numFatSectors": (44, "<I"), "directorySectorLoc": (48, "<I"),
    "transactionSignature": (52, "<I"), "miniStreamCutoff": (56, "<I"), "miniFatSectorLoc": (60, "<I"),
    "numMiniFatSectors": (64, "<I"), "difatSectorLoc": (68, "<I"), "numDifatSectors": (72, "<I"),
}
ENTRY_FIELDS = {
    "nameLength": (64, "<H"), "objectType": (66, "<B"), "color": (67, "<B"), "leftSibID": (68, "<I"),
    "rightSibID": (72, "<I"), "childID": (76, "<I"), "startingSectorLoc": (116, "<I"), "streamSize": (120, "<Q"),
}


def _cfb_key(name):
    return (len(name), name.upper())


class _Node:
    def __init__(self, name, kind, data=b""):
        self.name, self.kind, self.data = name, kind, data  # kind: 1 storage, 2 stream, 5 root
        self.children = {}
        self.index = None
        self.start = ENDOFCHAIN
        self.size = 0


class CfbFile:
    """A built compound file: its bytes and where things are."""

    def __init__(self, data, ss, dir_sectors, fat_sectors, entries, mini_fat_sectors, mini_stream_sectors):
        self.data = bytearray(data)
        self.ss = ss
        self.dir_sectors = dir_sectors
        self.fat_sectors = fat_sectors
        self.entries = entries  # "A/B/name" -> entry index ("" is the root)
        self.mini_fat_sectors = mini_fat_sectors
        self.mini_stream_sectors = mini_stream_sectors

    def sector_offset(self, sector):
        return (sector + 1) * self.ss

    def set_header(self, field, value):
        off, fmt = HEADER_FIELDS[field]
        struct.pack_into(fmt, self.data, off, value)

    def header(self, field):
        off, fmt = HEADER_FIELDS[field]
        return struct.unpack_from(fmt, self.data, off)[0]

    def entry_offset(self, index):
        per = self.ss // 128
        return self.sector_offset(self.dir_sectors[index // per]) + (index % per) * 128

    def set_entry(self, index, field, value):
        off, fmt = ENTRY_FIELDS[field]
        struct.pack_into(fmt, self.data, self.entry_offset(index) + off, value)

    def entry(self, index, field):
        off, fmt = ENTRY_FIELDS[field]
        return struct.unpack_from(fmt, self.data, self.entry_offset(index) + off)[0]

    def set_entry_name(self, index, units, name_length=None):
        """Raw UTF-16 units of the name (a list of ints), and its nameLength."""
        off = self.entry_offset(index)
        raw = b"".join(struct.pack("<H", u) for u in units)[:64]
        self.data[off:off + 64] = raw + bytes(64 - len(raw))
        struct.pack_into("<H", self.data, off + 64, name_length if name_length is not None else 2 * len(units) + 2)

    def fat_entry_offset(self, sector):
        per = self.ss // 4
        return self.sector_offset(self.fat_sectors[sector // per]) + (sector % per) * 4

    def set_fat(self, sector, value):
        struct.pack_into("<I", self.data, self.fat_entry_offset(sector), value)

    def fat(self, sector):
        return struct.unpack_from("<I", self.data, self.fat_entry_offset(sector))[0]

    def set_mini_fat(self, mini_sector, value):
        per = self.ss // 4
        off = self.sector_offset(self.mini_fat_sectors[mini_sector // per]) + (mini_sector % per) * 4
        struct.pack_into("<I", self.data, off, value)


class CfbWriter:
    def __init__(self, major=3):
        self.major = major
        self.ss = 512 if major == 3 else 4096
        self.root = _Node("Root Entry", 5)

    def add_storage(self, path):
        node = self.root
        for name in path:
            node = node.children.setdefault(name, _Node(name, 1))
        return node

    def add_stream(self, path, data, force_regular=False):
        parent = self.add_storage(path[:-1])
        node = _Node(path[-1], 2, bytes(data))
        node.force_regular = force_regular
        parent.children[path[-1]] = node

    def _walk(self):
        """Entries in index order: root first, then breadth by storage."""
        order, queue = [], [self.root]
        while queue:
            n = queue.pop(0)
            n.index = len(order)
            order.append(n)
            queue.extend(sorted(n.children.values(), key=lambda c: _cfb_key(c.name)))
        return order

    def build(self):
        ss = self.ss
        entries = self._walk()
        streams = [n for n in entries if n.kind == 2]
        big = [n for n in streams if len(n.data) >= MINI_CUTOFF or n.force_regular]
        small = [n for n in streams if n not in big]

        # Mini stream: small streams packed in 64-byte units.
        mini_stream = bytearray()
        mini_fat = []
        for n in small:
            n.size = len(n.data)
            if n.size == 0:
                n.start = ENDOFCHAIN
                continue
            units = (n.size + 63) // 64
            n.start = len(mini_fat)
            for k in range(units):
                mini_fat.append(n.start + k + 1 if k + 1 < units else ENDOFCHAIN)
            mini_stream += n.data + bytes(units * 64 - n.size)

        sectors = []  # payload sector contents
        fat = []
        # The directory goes first (sector 0 on), so it is covered by the
        # first FAT sector whatever the size of the streams.
        per_dir = ss // 128
        dir_count = (len(entries) + per_dir - 1) // per_dir
        dir_start = 0
        dir_sectors = list(range(dir_count))
        for k in range(dir_count):
            sectors.append(bytes(ss))
            fat.append(k + 1 if k + 1 < dir_count else ENDOFCHAIN)

        def place(blob):
            if not blob:
                return ENDOFCHAIN
            count = (len(blob) + ss - 1) // ss
            start = len(sectors)
            for k in range(count):
                chunk = blob[k * ss:(k + 1) * ss]
                sectors.append(chunk + bytes(ss - len(chunk)))
                fat.append(start + k + 1 if k + 1 < count else ENDOFCHAIN)
            return start

        for n in big:
            n.size = len(n.data)
            n.start = place(n.data)
        self.root.start = place(bytes(mini_stream))
        self.root.size = len(mini_stream)
        mini_stream_sectors = list(range(self.root.start, self.root.start + (len(mini_stream) + ss - 1) // ss)) if mini_stream else []
        mini_fat_blob = b"".join(struct.pack("<I", v) for v in mini_fat)
        if mini_fat_blob:
            pad = (-len(mini_fat_blob)) % ss
            mini_fat_blob += struct.pack("<I", FREESECT) * (pad // 4)
        mini_fat_start = place(mini_fat_blob)
        mini_fat_count = len(mini_fat_blob) // ss
        mini_fat_sectors = list(range(mini_fat_start, mini_fat_start + mini_fat_count)) if mini_fat_blob else []

        dir_blob = bytearray()
        self._link_tree()
        for n in entries:
            dir_blob += self._entry_bytes(n)
        while len(dir_blob) % ss:
            dir_blob += self._empty_entry()
        for k in range(dir_count):
            sectors[k] = bytes(dir_blob[k * ss:(k + 1) * ss])

        # FAT and DIFAT sectors, sized together.
        per_fat = ss // 4
        n_fat, n_difat = 0, 0
        while True:
            total = len(sectors) + n_fat + n_difat
            need_fat = (total + per_fat - 1) // per_fat
            need_difat = 0 if need_fat <= 109 else (need_fat - 109 + per_fat - 2) // (per_fat - 1)
            if need_fat == n_fat and need_difat == n_difat:
                break
            n_fat, n_difat = need_fat, need_difat
        fat_start = len(sectors)
        fat_sectors = list(range(fat_start, fat_start + n_fat))
        difat_start = fat_start + n_fat
        difat_sectors = list(range(difat_start, difat_start + n_difat))
        fat += [FATSECT] * n_fat + [DIFSECT] * n_difat
        fat += [FREESECT] * (n_fat * per_fat - len(fat))
        fat_blob = b"".join(struct.pack("<I", v) for v in fat)
        for k in range(n_fat):
            sectors.append(fat_blob[k * ss:(k + 1) * ss])
        rest = fat_sectors[109:]
        for k in range(n_difat):
            chunk = rest[k * (per_fat - 1):(k + 1) * (per_fat - 1)]
            words = chunk + [FREESECT] * (per_fat - 1 - len(chunk))
            words.append(difat_sectors[k + 1] if k + 1 < n_difat else ENDOFCHAIN)
            sectors.append(b"".join(struct.pack("<I", v) for v in words))

        header = bytearray(ss if self.major == 4 else 512)
        header[0:8] = SIGNATURE
        struct.pack_into("<HHHHH", header, 24, 0x3E, self.major, 0xFFFE, 9 if self.major == 3 else 12, 6)
        struct.pack_into("<I", header, 40, dir_count if self.major == 4 else 0)
        struct.pack_into("<II", header, 44, n_fat, dir_start)
        struct.pack_into("<I", header, 56, MINI_CUTOFF)
        struct.pack_into("<II", header, 60, mini_fat_start, mini_fat_count)
        struct.pack_into("<II", header, 68, difat_start if n_difat else ENDOFCHAIN, n_difat)
        difat = fat_sectors[:109] + [FREESECT] * (109 - min(109, n_fat))
        struct.pack_into("<109I", header, 76, *difat)
        data = bytes(header) + b"".join(sectors)
        names = {}
        for n in entries:
            names[self._path_of(n)] = n.index
        return CfbFile(data, ss, dir_sectors, fat_sectors, names, mini_fat_sectors, mini_stream_sectors)

    def _path_of(self, target):
        def find(node, prefix):
            if node is target:
                return prefix
            for c in node.children.values():
                r = find(c, (prefix + "/" if prefix else "") + c.name)
                if r is not None:
                    return r
            return None
        return find(self.root, "")

    def _link_tree(self):
        def link(node):
            kids = sorted(node.children.values(), key=lambda c: _cfb_key(c.name))
            node.child = balanced(kids)
            for c in kids:
                link(c)

        def balanced(items):
            if not items:
                return NOSTREAM
            mid = len(items) // 2
            items[mid].left = balanced(items[:mid])
            items[mid].right = balanced(items[mid + 1:])
            return items[mid].index

        self.root.left = self.root.right = NOSTREAM
        link(self.root)

    def _entry_bytes(self, n):
        units = n.name.encode("utf-16-le")[:62]
        e = bytearray(128)
        e[0:len(units)] = units
        struct.pack_into("<HBB", e, 64, len(units) + 2, n.kind, 1)
        struct.pack_into("<III", e, 68, getattr(n, "left", NOSTREAM), getattr(n, "right", NOSTREAM),
                         getattr(n, "child", NOSTREAM))
        size = n.size if n.kind in (2, 5) else 0
        start = n.start if n.kind in (2, 5) else 0
        struct.pack_into("<IQ", e, 116, start, size)
        return bytes(e)

    def _empty_entry(self):
        e = bytearray(128)
        struct.pack_into("<III", e, 68, NOSTREAM, NOSTREAM, NOSTREAM)
        return bytes(e)


def list_entries(data):
    """(path, size) of each directory entry, in index order (for inspection)."""
    ss = 1 << struct.unpack_from("<H", data, 30)[0]
    fat_locs = list(struct.unpack_from("<109I", data, 76))

    def next_sector(s):
        per = ss // 4
        return struct.unpack_from("<I", data, (fat_locs[s // per] + 1) * ss + (s % per) * 4)[0]

    s = struct.unpack_from("<I", data, 48)[0]
    out = []
    while s != ENDOFCHAIN and len(out) < 100000:
        base = (s + 1) * ss
        for k in range(ss // 128):
            e = data[base + 128 * k: base + 128 * (k + 1)]
            nl = struct.unpack_from("<H", e, 64)[0]
            name = e[:max(0, nl - 2)].decode("utf-16-le", "replace")
            out.append((name, e[66], struct.unpack_from("<Q", e, 120)[0]))
        s = next_sector(s)
    return out


def read_root_streams(data):
    """{name: bytes} of the streams of the root storage (DIFAT beyond the
    header not supported; enough for repacking small fixtures)."""
    ss = 1 << struct.unpack_from("<H", data, 30)[0]
    fat_locs = list(struct.unpack_from("<109I", data, 76))
    per = ss // 4

    def nxt(s):
        return struct.unpack_from("<I", data, (fat_locs[s // per] + 1) * ss + (s % per) * 4)[0]

    def chain(s):
        out = []
        while s not in (ENDOFCHAIN, FREESECT) and len(out) < len(data) // ss + 1:
            out.append(s)
            s = nxt(s)
        return out

    def read_regular(start, size):
        return b"".join(data[(s + 1) * ss:(s + 2) * ss] for s in chain(start))[:size]

    dir_bytes = read_regular(struct.unpack_from("<I", data, 48)[0], 1 << 30)
    entries = [dir_bytes[k:k + 128] for k in range(0, len(dir_bytes), 128)]
    root = entries[0]
    mini_stream = read_regular(struct.unpack_from("<I", root, 116)[0], struct.unpack_from("<Q", root, 120)[0])
    mini_fat_raw = read_regular(struct.unpack_from("<I", data, 60)[0], 1 << 30)
    mini_fat = struct.unpack_from("<%dI" % (len(mini_fat_raw) // 4), mini_fat_raw)

    def read_mini(start, size):
        out, s = b"", start
        while s not in (ENDOFCHAIN, FREESECT) and len(out) < size:
            out += mini_stream[s * 64:(s + 1) * 64]
            s = mini_fat[s]
        return out[:size]

    streams = {}
    todo = [struct.unpack_from("<I", root, 76)[0]]
    while todo:
        i = todo.pop()
        if i == NOSTREAM or i >= len(entries):
            continue
        e = entries[i]
        todo += [struct.unpack_from("<I", e, 68)[0], struct.unpack_from("<I", e, 72)[0]]
        if e[66] != 2:
            continue
        nl = struct.unpack_from("<H", e, 64)[0]
        name = e[:max(0, nl - 2)].decode("utf-16-le")
        start, size = struct.unpack_from("<I", e, 116)[0], struct.unpack_from("<Q", e, 120)[0]
        streams[name] = read_mini(start, size) if size < MINI_CUTOFF else read_regular(start, size)
    return streams


def main(argv):
    if len(argv) >= 4 and argv[1] == "--repack":
        # --repack IN OUT [DROP...]: the root streams of IN, less DROP, into OUT.
        streams = read_root_streams(open(argv[2], "rb").read())
        w = CfbWriter()
        for name, blob in streams.items():
            if name.lstrip("\x01\x02\x03\x04\x05") not in argv[4:]:
                w.add_stream([name], blob)
        open(argv[3], "wb").write(w.build().data)
        return 0
    if len(argv) == 3 and argv[1] == "--list":
        for i, (name, kind, size) in enumerate(list_entries(open(argv[2], "rb").read())):
            if kind:
                print(i, kind, size, name)
        return 0
    if len(argv) < 3:
        print(__doc__)
        return 2
    w = CfbWriter()
    for arg in argv[2:]:
        name, path = arg.split("=", 1)
        w.add_stream(name.split("/"), open(path, "rb").read())
    open(argv[1], "wb").write(w.build().data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
