// The MIME tree of a message body walked into its leaf parts, in order
// (nested multiparts flattened), with explicit stacks and bounded counts.
// Shared by the mail and the web-archive readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/eml/header.h"
#include "fileText/eml/media_type.h"

namespace fileText::eml {

struct Part {
  std::string Type;       // the whole Content-Type value ("text/plain" when absent)
  MediaType media;        // Type parsed
  std::string Charset;    // the charset parameter alone, "" when absent
  std::string Transfer;   // the Content-Transfer-Encoding value, or ""
  std::string Data;       // transfer-decoded bytes
  HeaderMap Headers;      // the part's headers by canonical name
};

inline constexpr common::ErrorId errNoBoundary{"multipart specified without boundary"};

struct WalkPolicy {
  bool textOnly = false;  // keep text/plain and text/html leaves only (web archives)
};

// The leaf parts of a body whose Content-Type and Content-Transfer-Encoding
// values are given (a missing Content-Type is text/plain). A single-part
// body is one part of its own type. Multiparts nested deeper than the
// limit and parts beyond the limit are left out.
common::Result<std::vector<Part>> CollectParts(std::string_view contentType, std::string_view transfer,
                                               std::string_view body, const WalkPolicy& policy);

// Scans a multipart body part by part; a body whose closing delimiter is
// missing ends with its last part.
class MultipartScanner {
 public:
  MultipartScanner(std::string_view body, std::string boundary) : body_(body), delimiter_("--" + boundary) {}
  // The next part (headers and content), false when there is none.
  bool Next(std::string_view& part);

 private:
  // The position of the next delimiter line at or after `from`, its end,
  // and whether it closes the multipart.
  bool findDelimiter(std::size_t from, std::size_t& at, std::size_t& lineEnd, bool& closing) const;

  std::string_view body_;
  std::string delimiter_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace fileText::eml
