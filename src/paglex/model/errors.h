// Error values of the PDF document model, made once and compared by identity
// (common::Is). They are distinct from the object layer's values even where
// the text is the same ("range check error").
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "paglex/core/errors.h"

namespace paglex::model {

inline const common::ErrorId errModelTypeCheck{"type check"};
inline const common::ErrorId errModelRangeCheck{"range check error"};
inline const common::ErrorId errRequiredAttributeMissing{"required attribute missing"};
inline const common::ErrorId errInvalidAttribute{"invalid attribute"};

// Font kinds that are not supported. Their errors (made by the functions
// below) keep the object layer's errNotSupported as their cause, so callers
// recognise it through the wrapping. A wrapping text is the message with the
// cause's text in its parentheses, then ": " and the cause's text again.
inline const common::ErrorId errUnsupportedFont{
    "unsupported font (feature not currently supported): feature not currently supported"};
inline const common::ErrorId errType1CNotSupported{
    "Type1C fonts are not currently supported (feature not currently supported): feature not currently supported"};

inline common::Error ErrUnsupportedFont() {
  return common::Error::Wrap(common::Error(core::errNotSupported), errUnsupportedFont);
}
inline common::Error ErrType1CNotSupported() {
  return common::Error::Wrap(common::Error(core::errNotSupported), errType1CNotSupported);
}

// The words that error texts and printed forms use for a record of this
// package, from its class name: "PdfActionURI" gives "URI action",
// "PdfFieldText" "Text field", "PdfAnnotationWidget" "Widget annotation";
// another name only loses its Pdf prefix.
inline std::string ModelTypeName(std::string_view kind) {
  if (kind.starts_with("Pdf") || kind.starts_with("pdf")) kind.remove_prefix(3);
  for (std::string_view family : {"Annotation", "Field", "Action"}) {
    if (kind.size() > family.size() && kind.starts_with(family)) {
      std::string word(family);
      word[0] = static_cast<char>(word[0] - 'A' + 'a');
      return std::string(kind.substr(family.size())) + " " + word;
    }
  }
  return std::string(kind);
}

// Texts of the document reader and the page-tree walk.
inline const common::ErrorId errNeedDecrypt{"file need to be decrypted first"};
inline const common::ErrorId errNeedsDecrypt{"file needs to be decrypted first"};
inline const common::ErrorId errMissingTrailer{"missing trailer"};
inline constexpr const char* kInvalidRoot = "invalid Root (trailer: %s)";
inline const common::ErrorId errMissingCatalog{"missing catalog"};
inline const common::ErrorId errInvalidCatalog{"invalid catalog"};
inline const common::ErrorId errPagesNotReference{"pages in catalog should be a reference"};
inline const common::ErrorId errPagesInvalid{"pages object invalid"};
inline const common::ErrorId errPagesCountInvalid{"pages count invalid"};
inline const common::ErrorId errNodeNotDict{"node not a dictionary"};
inline const common::ErrorId errNodeMissingType{"node missing Type (Required)"};
inline const common::ErrorId errInvalidKids{"invalid Kids object"};
inline const common::ErrorId errInvalidKidsIndirect{"invalid Kids indirect object"};
inline const common::ErrorId errPageNotIndirect{"page not indirect object"};
inline const common::ErrorId errNonPageNode{"table of content containing non Page/Pages object"};
inline const common::ErrorId errPageTreeTooDeep{"page tree too deep"};
inline const common::ErrorId errTooManyPages{"too many pages"};
inline const common::ErrorId errPageCountShort{"invalid page number (page count too short)"};
inline const common::ErrorId errPageNumbering{"page numbering must start at 1"};
inline const common::ErrorId errCannotDecrypt{
    "Unable to decrypt password protected file - need to specify pass to Decrypt"};

// Texts of pages.
inline const common::ErrorId errPageTypeMissing{"missing/invalid Page dictionary Type"};
inline const common::ErrorId errPageTypeNotPage{"page dictionary Type != Page"};
inline const common::ErrorId errLastModifiedNotString{"page dictionary LastModified != string"};
inline constexpr const char* kInvalidResourceDictionary = "invalid resource dictionary (%s)";
inline const common::ErrorId errInvalidParent{"invalid parent object"};
inline const common::ErrorId errInvalidParentResources{"invalid resource dict"};
inline const common::ErrorId errInvalidRotate{"invalid Page Rotate object"};
inline const common::ErrorId errMediaBoxNotDefined{"media box not defined"};
inline const common::ErrorId errInvalidParentDict{"invalid parent objects dictionary"};
inline const common::ErrorId errInvalidMediaBox{"invalid media box"};
inline constexpr const char* kInvalidContentHolder = "invalid content stream object holder (%s)";

// Texts of resources and form XObjects.
inline const common::ErrorId errNotAForm{"not a form"};
inline const common::ErrorId errFormSubtypeType{"type error"};
inline const common::ErrorId errInvalidFormSubtype{"invalid form subtype"};

// Texts of dates.
inline constexpr const char* kInvalidDate = "invalid date string (%s)";

// Fills the one "%s" of a fixed message.
std::string FormatMessage(const char* format, std::string_view value);

}  // namespace paglex::model
