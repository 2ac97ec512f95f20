// CMaps: character codes of one to four bytes mapped to CIDs (CID-keyed
// CMaps) or to Unicode text (ToUnicode CMaps); the reader of the CMap
// language, the lookups, the 184 predefined CMaps and the ToUnicode writer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/internal/cmap/code_map.h"
#include "paglex/internal/cmap/text_map.h"

namespace paglex::internal::cmap {

// A code of n bytes is its bytes read big-endian.
using CharCode = std::uint32_t;

// One codespace range; only ranges of 1 to 4 bytes ever match.
struct Codespace {
  int NumBytes = 0;
  CharCode Low = 0;
  CharCode High = 0;
  bool operator==(const Codespace&) const = default;
};

struct CIDSystemInfo {
  std::string Registry;
  std::string Ordering;
  std::int32_t Supplement = 0;
  bool operator==(const CIDSystemInfo&) const = default;
  // "<Registry>-<Ordering>-<Supplement, at least three digits>".
  std::string String() const;
};

inline const common::ErrorId errBadCMap{"bad cmap"};

template <typename T>
struct Lookup {
  T value{};
  bool found = false;
  bool operator==(const Lookup&) const = default;
};

class CMap;
using CMapPtr = std::shared_ptr<const CMap>;

class CMap {
 public:
  const std::string& Name() const { return name_; }
  // 8 when read for a simple font (every byte a code), else 16.
  int NBits() const { return nbits_; }
  int Type() const { return type_; }
  const std::string& Version() const { return version_; }
  // The parent named by usecmap; empty when none.
  const std::string& UseCMap() const { return usecmap_; }
  const CIDSystemInfo& SystemInfo() const { return systemInfo_; }
  // Sorted by Low.
  const std::vector<Codespace>& Codespaces() const { return codespaces_; }
  const CodeMap& CodeToCID() const { return codeToCID_; }
  const TextMap& CodeToUnicode() const { return codeToUnicode_; }

  // The codes of a shown string, split by the codespace ranges (every byte
  // a code when NBits() is 8). False, with the codes before them, at bytes
  // that match no range. With `lengths`, the bytes each code took.
  std::pair<std::vector<CharCode>, bool> BytesToCharcodes(std::string_view data,
                                                          std::vector<std::uint8_t>* lengths = nullptr) const;
  // The text of a code (UTF-8); U+FFFD and false when absent.
  Lookup<std::string_view> CharcodeToUnicode(CharCode code) const;
  Lookup<CharCode> CharcodeToCID(CharCode code) const;
  // The smallest code of a CID.
  Lookup<CharCode> CIDToCharcode(CharCode cid) const;
  // The smallest code whose text is exactly `text`.
  Lookup<CharCode> StringToCID(std::string_view text) const;

  // ToUnicode CMap text of the code-to-Unicode entries, computed on every
  // call (the caller keeps it): always Adobe-Identity-UCS with the single
  // codespace <0000> <FFFF>.
  std::string Bytes() const;
  // That text as a Flate-compressed stream made in `arena`.
  common::Result<core::PdfObjectStream*> Stream(core::PdfArena& arena) const;
  // "CMAP{`name` nbits:.. type:.. ...}" for messages.
  std::string String() const;

 private:
  friend class cmapReader;
  friend common::Result<CMap> loadCMapText(std::string_view data, bool isSimple, bool forToUnicode);
  friend common::Result<CMapPtr> loadPredefined(std::size_t index, std::vector<std::size_t>& chain);
  friend common::Status completeFromParent(CMap& cmap, std::vector<std::size_t>& chain);

  // From code values back to codes (the smallest code wins), built on the
  // first lookup that needs them: reading text never does, so most CMaps,
  // the large predefined ones above all, never build them.
  struct inverseMaps {
    CodeMap cidToCode;
    std::unordered_map<std::string, CharCode> unicodeToCode;
  };
  // Built at most once even for a CMap shared between threads. A moved CMap
  // starts afresh: CMaps are only moved before they are shared.
  struct lazyInverse {
    lazyInverse() = default;
    lazyInverse(lazyInverse&&) noexcept {}
    lazyInverse& operator=(lazyInverse&&) = delete;
    std::once_flag once;
    std::unique_ptr<inverseMaps> maps;
  };

  // Ends a read: packs the code-to-CID map, sorts the codespaces by Low and
  // lets the inverse maps be built (a CMap never finished has none).
  void finish();
  const inverseMaps& inverse() const;
  std::pair<CharCode, int> matchCode(std::string_view data) const;
  bool inCodespace(CharCode code, int numBytes) const;
  std::string toBfData() const;

  std::string name_;
  int nbits_ = 16;
  int type_ = 0;
  std::string version_;
  std::string usecmap_;
  CIDSystemInfo systemInfo_;
  std::vector<Codespace> codespaces_;
  CodeMap codeToCID_;
  TextMap codeToUnicode_;
  bool finished_ = false;
  mutable lazyInverse inverse_;
};

// Reads a font's ToUnicode CMap (`isSimple` for a simple font: one byte per
// code). A CMap without codespace ranges loads when it names a parent with
// usecmap (whose mappings it then lacks) or maps codes to text. Hostile
// input ends in an error or a clipped map, within bounded memory and work.
common::Result<CMapPtr> LoadCmapFromData(std::string_view data, bool isSimple);
// As LoadCmapFromData for a CID-keyed CMap: 16-bit splitting, and no
// codespace is only accepted with usecmap.
common::Result<CMapPtr> LoadCmapFromDataCID(std::string_view data);

// One of the 184 predefined CMaps, completed from the CMaps it names with
// usecmap. Parsed once per process and shared read-only. A name outside the
// set fails with "Asset <name> not found".
common::Result<CMapPtr> LoadPredefinedCMap(std::string_view name);
bool IsPredefinedCMap(std::string_view name);
// An encoding CMap embedded in a font as a stream: read as a CID-keyed CMap
// and completed from the predefined CMap its usecmap names. A parent
// outside the predefined set, or no codespace range at all, fails.
common::Result<CMapPtr> LoadEmbeddedCMap(std::string_view data);

// The CIDSystemInfo entry of a CID font (references followed); else
// core::errTypeCheck.
common::Result<CIDSystemInfo> NewCIDSystemInfo(core::PdfObject* obj);

// Internal, for tests: the UTF-16BE hex form "<...>" of a text, and the
// text of a hex destination.
std::string runesToHexString(std::string_view utf8);
std::string hexToRunes(std::string_view bytes);

}  // namespace paglex::internal::cmap
