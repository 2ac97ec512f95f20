// Conversion of one member of a container (a ZIP member, a mail attachment):
// its bytes go to a unique temporary file and are read back by the reader
// the member's extension alone chooses. Only the extension of the member's
// name reaches the file system.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "config/base_config.h"
#include "fileText/htmlXe/grid_budget.h"

namespace fileText {

// `tempPrefix` is glued before the time stamp of the temporary name (the
// temporary directory with its separator, and a tag); `tag` goes between the
// stamp and the extension. ".zip" and ".eml" members give the empty text
// without being opened; an extension without a reader is "a unsupported
// file format!". The member's table grids draw on `documentBudget`, the
// budget of the container it belongs to.
common::Result<std::string> MemberText(std::string_view name, std::string_view bytes, std::string_view tempPrefix,
                                       std::string_view tag, const config::BaseConfig& cfg,
                                       htmlXe::GridBudget& documentBudget);
// The same with the bytes streamed only once a reader is chosen: `fetch`
// hands them to the sink in chunks, straight into the temporary file.
using ByteSink = std::function<common::Status(std::string_view chunk)>;
using MemberBytes = std::function<common::Status(const ByteSink& sink)>;
common::Result<std::string> MemberText(std::string_view name, const MemberBytes& fetch, std::string_view tempPrefix,
                                       std::string_view tag, const config::BaseConfig& cfg,
                                       htmlXe::GridBudget& documentBudget);

}  // namespace fileText
