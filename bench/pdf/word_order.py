"""Word order of one text against a reference: the share of the shared words read in the same order.

order(ours, ref) = LCS(ours, ref) / shared, where LCS is the length of a longest common
subsequence of the two word lists and shared the size of their multiset intersection (the
longest an LCS could be). Missing or extra words lower F1, not the order: 1.0 means every
word both sides hold comes in the reference's order. Two columns read line by line in turn
keep about half their words in order (one column, plus the short runs of the other that fit
between), about 0.5 to 0.6; three columns about 0.35 to 0.4.

The LCS length is exact and computed bit-parallel (one machine word holds 64 cells of the
dynamic-programming row, Python's integers hold the row): n big-integer steps of m bits for
lists of n and m words. Lists longer than BLOCK words are cut into as many aligned slices of
both sides as needed to stay under it, so the cost grows linearly with the length beyond
BLOCK (a word moved across a slice edge then counts as out of order).
"""

import collections

BLOCK = 20000


def lcs_length(a, b):
    """Length of a longest common subsequence of the sequences a and b."""
    if len(a) < len(b):
        a, b = b, a  # the longer side goes into the bits; the loop runs over the shorter
    m = len(a)
    if not b:
        return 0
    rows = {}
    for i, t in enumerate(a):
        row = rows.get(t)
        if row is None:
            row = rows[t] = bytearray((m + 7) // 8)
        row[i >> 3] |= 1 << (i & 7)
    masks = {t: int.from_bytes(row, "little") for t, row in rows.items()}
    full = (1 << m) - 1
    v = full  # a zero bit marks a column where the LCS grew
    for t in b:
        mask = masks.get(t)
        if mask is None:
            continue
        u = v & mask
        v = ((v + u) | (v - u)) & full
    return m - bin(v).count("1")


def shared_count(a, b):
    return sum((collections.Counter(a) & collections.Counter(b)).values())


def in_order(a, b):
    """(words in a common order, words shared) of the lists a and b, sliced when long."""
    slices = max(1, -(-max(len(a), len(b)) // BLOCK))
    ordered = shared = 0
    for k in range(slices):
        sa = a[len(a) * k // slices: len(a) * (k + 1) // slices]
        sb = b[len(b) * k // slices: len(b) * (k + 1) // slices]
        ordered += lcs_length(sa, sb)
    shared = shared_count(a, b)
    return ordered, shared
