// Johab (Windows code page 1361): Korean with the Hangul syllables packed
// from their letters, and the symbols and Hanja of KS X 1001 in other rows.
#pragma once

#include <memory>

#include "fileText/rtf/code_pages.h"

namespace fileText::rtf {

// The Johab page; `wansung` decodes KS X 1001 in its usual two-byte form
// (code page 949), which holds the symbols and Hanja.
std::unique_ptr<CodePage> MakeJohabPage(CodePage& wansung);

}  // namespace fileText::rtf
