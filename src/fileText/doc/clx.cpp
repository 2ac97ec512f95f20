#include "fileText/doc/clx.h"

namespace fileText::doc {

namespace {

constexpr int kMaxPrcBlocks = 10000;

// Skips the Prc blocks; returns where the Pcdt begins.
common::Result<std::uint64_t> getPrcArrayEnd(common::ByteView b) {
  std::uint64_t p = 0;
  int blocks = 0;
  while (p < b.size() && TRY(b.U8(p)) == 0x01) {
    if (blocks > kMaxPrcBlocks) return errInvalidPrc;
    ++blocks;
    auto cb = b.U16LE(p + 1);
    if (!cb.ok() || *cb == 0) return errInvalidPrc;
    if (b.size() < p + *cb + 6) return errInvalidPrc;
    p += 3 + static_cast<std::uint64_t>(*cb);
  }
  return p;
}

common::Result<plcPcd> getPcdt(common::ByteView b, std::uint64_t p, std::uint32_t& lcbOut) {
  auto clxt = b.U8(p);
  if (!clxt.ok() || *clxt != 0x02) return errClxt;
  std::uint32_t lcb = TRY(b.U32LE(p + 1));
  lcbOut = lcb;
  std::uint64_t start = p + 5;
  if (lcb < 4) return errEmptyClx;
  std::uint64_t n = (static_cast<std::uint64_t>(lcb) - 4) / 12;
  // n + 1 CPs and n PCDs must lie inside the Clx before anything is sized by n.
  if (!b.Has(start, 4 * (n + 1) + 8 * n)) return errPlcPcdOverrun;
  plcPcd t;
  t.aCP.resize(n + 1);
  t.aPcd.resize(n);
  for (std::uint64_t k = 0; k <= n; ++k) t.aCP[k] = TRY(b.I32LE(start + 4 * k));
  std::uint64_t pcds = start + 4 * (n + 1);
  for (std::uint64_t k = 0; k < n; ++k) {
    std::uint32_t word = TRY(b.U32LE(pcds + 8 * k + 2));
    t.aPcd[k].fc = word & 0x3FFFFFFF;
    t.aPcd[k].fCompressed = (word & 0x40000000) != 0;
  }
  return t;
}

}  // namespace

common::Result<clx> getClx(common::ByteView b, std::int64_t cpLength) {
  if (b.size() == 0) return errEmptyClx;
  std::uint64_t p = TRY(getPrcArrayEnd(b));
  clx c;
  c.PlcPcd = TRY(getPcdt(b, p, c.lcb));
  const std::vector<std::int32_t>& cps = c.PlcPcd.aCP;
  if (cps.back() != cpLength) return errLastCp;
  for (std::size_t k = 0; k + 1 < cps.size(); ++k) {
    if (cps[k + 1] < cps[k]) return errPieceOrder;
  }
  return c;
}

}  // namespace fileText::doc
