// The Date header (RFC 5322 with the obsolete forms mail still carries).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fileText::eml {

struct MailDate {
  std::chrono::system_clock::time_point time;
  std::int32_t offsetSeconds = 0;  // the zone written in the header, east of UTC
};

// "[Mon, ]2 Jan 2006 15:04[:05] -0700[ (MST)]". Failing that, the value is
// retried trimmed, without a trailing comment and with an obsolete zone
// name (GMT, UT, EST, ...) for the offset. None when nothing matches.
std::optional<MailDate> ParseDate(std::string_view value);

}  // namespace fileText::eml
