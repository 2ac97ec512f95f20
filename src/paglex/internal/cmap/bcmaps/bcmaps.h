// The 184 predefined CMaps (Adobe's CJK CMap resources) carried inside the
// library, compressed, and handed out as text by CMap name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace paglex::internal::cmap::bcmaps {

// The decompressed text of the named CMap: new bytes on every call. A name
// outside the set fails with "Asset <name> not found". Backslashes in the
// name count as slashes.
common::Result<std::string> Asset(std::string_view name);
bool AssetExists(std::string_view name);

inline constexpr std::size_t kAssetCount = 184;

// The number of predefined CMaps, their names in ascending order, and the
// position of a name in that order (for tables kept per CMap).
std::size_t AssetCount();
std::string_view AssetName(std::size_t index);
std::optional<std::size_t> AssetIndex(std::string_view name);

}  // namespace paglex::internal::cmap::bcmaps
