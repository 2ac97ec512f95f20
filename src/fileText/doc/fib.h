// The file information block at the start of the "WordDocument" stream: what
// the text road needs of it.
#pragma once

#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"

namespace fileText::doc {

inline const common::ErrorId errFibValidation{"file information block validation failed"};
inline const common::ErrorId errEncrypted{"the document is encrypted; encrypted Word documents are not supported"};
inline const common::ErrorId errWord95{"Word 6.0/95 and older documents are not supported"};

// The first nFib of Word 97; Word 6.0 and 95 write 101 to 105.
inline constexpr std::uint16_t kNFibWord97 = 0x00C0;
inline constexpr std::uint16_t kNFibFirstWord6 = 101;
inline constexpr std::uint16_t kNFibLastWord95 = 105;

// Bytes of the stream the FIB is read from.
inline constexpr std::uint64_t kFibReadSize = 898;

struct fibBase {
  std::uint16_t nFib = 0;
  bool fEncrypted = false;
  std::uint8_t fWhichTblStm = 0;  // 1: "1Table", 0: "0Table"
};

struct fibRgLw {
  std::int32_t ccpText = 0, ccpFtn = 0, ccpHdd = 0, ccpMcr = 0, ccpAtn = 0, ccpEdn = 0, ccpTxbx = 0, ccpHdrTxbx = 0;
  // The CP at which the document's text ends.
  std::int64_t cpLength = 0;
};

struct fibRgFcLcb {
  std::int32_t fcPlcfFldMom = 0, lcbPlcfFldMom = 0, fcPlcfFldHdr = 0, lcbPlcfFldHdr = 0;
  std::int32_t fcPlcfFldFtn = 0, lcbPlcfFldFtn = 0, fcPlcfFldAtn = 0, lcbPlcfFldAtn = 0;
  std::int32_t fcClx = 0, lcbClx = 0;
};

struct fib {
  fibBase base;
  std::uint16_t csw = 0;
  std::uint16_t cslw = 0;
  fibRgLw rgLw;
  std::uint16_t cbRgFcLcb = 0;
  fibRgFcLcb rgFcLcb;
};

// Parses the first kFibReadSize bytes of "WordDocument" (fewer when the
// stream is shorter: an encrypted file, or one older than Word 97, is told
// apart even then). The encryption flag, which Word 6.0 and 95 keep in the
// same place, is tested before the version. The version alone does not
// tell Word 95 apart: some writers of Word 97 files leave nFib 0 or another
// number below 0xC0. Such a file is Word 6.0/95 only when
// `hasTableStream` is false (no "0Table" or "1Table"), which Word 97 and
// later always write; nFib 101 to 105 is Word 6.0/95 whatever the streams.
common::Result<fib> getFib(common::ByteView bytes, bool hasTableStream);

}  // namespace fileText::doc
