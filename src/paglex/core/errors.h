// Error values shared by the PDF packages, compared by identity with
// common::Is (an error that wraps one of them counts as it).
#pragma once

#include "common/error.h"

namespace paglex::core {

inline const common::ErrorId errTypeCheck{"type check error"};
inline const common::ErrorId errRangeCheck{"range check error"};
inline const common::ErrorId errNotANumber{"not a number"};
inline const common::ErrorId errNotSupported{"feature not currently supported"};

// For the stream filters.
inline const common::ErrorId errUnsupportedEncodingParameters{"unsupported encoding parameters"};
inline const common::ErrorId errNoJPXDecode{"JPXDecode encoding is not yet implemented"};

// The end of a byte source: every reader of this package returns it when no
// byte is left.
inline const common::ErrorId errEOF{"EOF"};

// Arrays and dictionaries nested deeper than common::limits::kMaxObjectNesting.
inline const common::ErrorId errNestingTooDeep{"object nesting too deep"};

// The document's arena holds more than the lexer may fill
// (common::limits::kMaxPdfObjectMemory, or PdfLexer::SetMemoryLimit).
inline const common::ErrorId errObjectMemoryLimit{"document objects exceed the memory limit"};

}  // namespace paglex::core
