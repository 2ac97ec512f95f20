// The piece table (Clx) of the table stream: which runs of "WordDocument"
// hold the document's characters, in character-position order.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace fileText::doc {

inline const common::ErrorId errInvalidPrc{"Invalid Prc structure"};
inline const common::ErrorId errClxt{"expected clxt to be equal 0x02"};
inline const common::ErrorId errLastCp{"expected last aCP value to equal fib.cpLength (2.8.35)"};
inline const common::ErrorId errEmptyClx{"the piece table is empty"};
inline const common::ErrorId errPlcPcdOverrun{"the piece table runs past the end of the Clx"};
inline const common::ErrorId errPieceOrder{"a piece of the piece table ends before it starts"};
inline const common::ErrorId errPiecesTooLong{"the piece table covers more text than WordDocument holds"};

struct pcd {
  std::uint32_t fc = 0;      // 30-bit file offset
  bool fCompressed = false;  // 8-bit characters
};

struct plcPcd {
  std::vector<std::int32_t> aCP;  // n + 1 character positions
  std::vector<pcd> aPcd;          // n pieces
};

struct clx {
  std::uint32_t lcb = 0;
  plcPcd PlcPcd;
};

// Parses the Clx bytes; the last CP must equal `cpLength`.
common::Result<clx> getClx(common::ByteView bytes, std::int64_t cpLength);

}  // namespace fileText::doc
