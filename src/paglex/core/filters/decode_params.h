// How each filter finds its parameter dictionary: handed in by a chain, or
// read from the stream's own DecodeParms entry.
#pragma once

#include <optional>

#include "paglex/core/object.h"
#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errInvalidDecodeParms{"invalid DecodeParms"};

// Parameters a chain hands to one member. `dict` nullptr stands for an empty
// dictionary (a DecodeParms element that was not a dictionary).
struct HandedParams {
  PdfObjectDictionary* dict = nullptr;
};

// The dictionary a builder reads, nullptr for defaults (no dictionary).
// Flate: absent or null give defaults, a one-element array its dictionary
// element (else defaults), another array length "range check error".
common::Result<PdfObjectDictionary*> FlateDecodeParms(const PdfObjectStream& stream);
// LZW: absent gives defaults; null, non-dictionary elements and other array
// lengths fail with "invalid DecodeParms".
common::Result<PdfObjectDictionary*> LzwDecodeParms(const PdfObjectStream& stream);
// CCITTFax: a dictionary (or one-element array holding one) is required.
common::Result<PdfObjectDictionary*> CcittDecodeParms(const PdfObjectStream& stream);

// Direct integer parameter: nullopt when absent; errorText when present but
// not a direct integer. The value keeps its low 32 bits.
common::Result<std::optional<std::int32_t>> DirectIntParam(PdfObjectDictionary* dict, std::string_view key,
                                                           const char* errorText);

}  // namespace paglex::core
