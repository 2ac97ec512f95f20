// Parsing HTML with gumbo into a tree that lives in an arena of its own:
// nothing of the tree is freed node by node (gumbo's own release recurses
// over the tree), the arena goes as a whole.
#pragma once

#include <gumbo.h>

#include <memory>
#include <string_view>

#include "common/result.h"

namespace fileText::htmlXe {

class HtmlArena;

// A parsed document; the tree is valid while the object lives.
class ParsedHtml {
 public:
  ParsedHtml(std::unique_ptr<HtmlArena> arena, GumboOutput* output);
  ParsedHtml(ParsedHtml&&) noexcept;
  ParsedHtml& operator=(ParsedHtml&&) noexcept;
  ~ParsedHtml();

  const GumboNode* Document() const { return output_->document; }

 private:
  std::unique_ptr<HtmlArena> arena_;
  GumboOutput* output_;
};

inline constexpr common::ErrorId errHtmlTooLarge{"html document too large"};

// Parses UTF-8 bytes as an HTML document (scripting off, no error list).
common::Result<ParsedHtml> ParseHtml(std::string_view utf8);

}  // namespace fileText::htmlXe
