#include "fileText/doc/fib.h"

#include "fileText/filebuffer/source.h"

namespace fileText::doc {

namespace {

common::Status getFibRgLw(common::ByteView b, std::uint64_t s1, fib& f) {
  if (s1 + 90 >= kFibReadSize) return errFibValidation;
  f.cslw = TRY(b.U16LE(s1));
  fibRgLw& lw = f.rgLw;
  std::int32_t* counts[] = {&lw.ccpText, &lw.ccpFtn, &lw.ccpHdd, &lw.ccpMcr,
                            &lw.ccpAtn,  &lw.ccpEdn, &lw.ccpTxbx, &lw.ccpHdrTxbx};
  for (std::size_t k = 0; k < 8; ++k) *counts[k] = TRY(b.I32LE(s1 + 14 + 4 * k));
  std::int64_t others = 0;
  bool anyOther = false;
  for (std::size_t k = 1; k < 8; ++k) {
    others += *counts[k];
    anyOther = anyOther || *counts[k] != 0;
  }
  // 64-bit sums: eight 32-bit counts cannot overflow them.
  lw.cpLength = anyOther ? static_cast<std::int64_t>(lw.ccpText) + others + 1 : lw.ccpText;
  return common::Ok();
}

common::Status getFibRgFcLcb(common::ByteView b, std::uint64_t s2, fib& f) {
  if (s2 + 746 > kFibReadSize) return errFibValidation;
  f.cbRgFcLcb = TRY(b.U16LE(s2));
  fibRgFcLcb& r = f.rgFcLcb;
  std::int32_t* fields[] = {&r.fcPlcfFldMom, &r.lcbPlcfFldMom, &r.fcPlcfFldHdr, &r.lcbPlcfFldHdr,
                            &r.fcPlcfFldFtn, &r.lcbPlcfFldFtn, &r.fcPlcfFldAtn, &r.lcbPlcfFldAtn};
  for (std::size_t k = 0; k < 8; ++k) *fields[k] = TRY(b.I32LE(s2 + 130 + 4 * k));
  r.fcClx = TRY(b.I32LE(s2 + 266));
  r.lcbClx = TRY(b.I32LE(s2 + 270));
  return common::Ok();
}

}  // namespace

common::Result<fib> getFib(common::ByteView b, bool hasTableStream) {
  fib f;
  // The older formats lay the rest of the FIB out differently: only nFib
  // and the flags are read before the version is known.
  if (b.size() >= 12) {
    std::uint8_t flags = TRY(b.U8(11));
    f.base.fEncrypted = (flags & 0x01) != 0;
    f.base.fWhichTblStm = (flags & 0x02) != 0 ? 1 : 0;
    if (f.base.fEncrypted) return errEncrypted;
  }
  if (b.size() >= 4) {
    f.base.nFib = TRY(b.U16LE(2));
    bool word95 = f.base.nFib >= kNFibFirstWord6 && f.base.nFib <= kNFibLastWord95;
    if (word95 || (f.base.nFib < kNFibWord97 && !hasTableStream)) return errWord95;
  }
  if (b.size() < kFibReadSize) return filebuffer::errEOF;
  f.csw = TRY(b.U16LE(32));
  std::uint64_t s1 = 34 + 2 * static_cast<std::uint64_t>(f.csw);
  TRY(getFibRgLw(b, s1, f));
  std::uint64_t s2 = s1 + 2 + 4 * static_cast<std::uint64_t>(f.cslw);
  TRY(getFibRgFcLcb(b, s2, f));
  return f;
}

}  // namespace fileText::doc
