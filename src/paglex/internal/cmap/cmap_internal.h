// Shared inside the package: reading a CMap text, the predefined loader and
// the bounds applied to untrusted CMaps.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {

// One range line adds at most this many mappings; the rest of its codes
// are dropped.
inline constexpr std::uint64_t kMaxCodesPerRange = 65536;
// Mappings one CMap read may write (overwrites included); later ones are
// dropped. Sound CMaps make at most some hundred thousand.
inline constexpr std::uint64_t kMaxMappingsPerCMap = std::uint64_t{1} << 21;
// Codespace ranges kept of one CMap (each code is tested against all).
inline constexpr std::size_t kMaxCodespaces = 4096;
// Predefined CMaps on one usecmap chain.
inline constexpr std::size_t kMaxUseCMapChain = 8;

// Reads a CMap text. `forToUnicode` lets a CMap without codespace ranges
// load when it maps codes to text.
common::Result<CMap> loadCMapText(std::string_view data, bool isSimple, bool forToUnicode);
// The predefined CMap at `index`; `chain` holds the CMaps being completed.
common::Result<CMapPtr> loadPredefined(std::size_t index, std::vector<std::size_t>& chain);

// Adds the mappings and codespaces of the predefined CMap that `cmap` names
// with usecmap (its own entries win), then builds the inverse maps.
common::Status completeFromParent(CMap& cmap, std::vector<std::size_t>& chain);

// Code of a hex string: its bytes big-endian, the last four kept.
CharCode hexToCharCode(std::string_view bytes);

}  // namespace paglex::internal::cmap
