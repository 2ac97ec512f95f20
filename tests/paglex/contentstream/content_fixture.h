// Parsing a content text and describing the operations compactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "paglex/contentstream/parser.h"

namespace paglex::contentstream::testing {

struct parsed {
  ContentStreamOperations ops;
  std::string error;  // empty when Parse succeeded
};

inline parsed ParseText(std::string_view text) {
  parsed out;
  ContentStreamParser parser(text);
  common::Status st = parser.Parse(out.ops);
  if (!st.ok()) out.error = st.error().Text();
  return out;
}

// An operand in PDF syntax; reals carry an "f" so that 5.0 and 5 differ,
// an inline image shows as its bytes in braces.
inline std::string DescribeOperand(const core::PdfObject* obj) {
  if (const auto* image = ContentStreamInlineImage::From(obj)) return "{" + std::string(image->Stream()) + "}";
  std::string s = obj->WriteString();
  if (obj->Kind() == core::PdfKind::Float) s += 'f';
  return s;
}

// "op; operands op; ..." in content order.
inline std::string Describe(const ContentStreamOperations& ops) {
  std::string out;
  for (const ContentStreamOperation& op : ops) {
    if (!out.empty()) out += "; ";
    for (const core::PdfObject* p : op.Params) out += DescribeOperand(p) + " ";
    out += op.Operand;
  }
  return out;
}

}  // namespace paglex::contentstream::testing
