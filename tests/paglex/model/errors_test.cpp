// The model's error values: identities apart from the object layer's, and
// the wrapping of errNotSupported.
#include <gtest/gtest.h>

#include "paglex/core/errors.h"
#include "paglex/model/errors.h"

namespace paglex::model {
namespace {

// Checks that the model's errors are told apart by id and not by wording. The range check texts of
// the two layers are equal, yet common::Is must not match one to the other. The font errors carry
// two identities at once, their own and errNotSupported, so a caller can test for either.
TEST(ModelErrors, DistinctFromObjectLayer) {
  EXPECT_STREQ(errModelTypeCheck.text, "type check");
  EXPECT_FALSE(common::Is(common::Error(errModelTypeCheck), core::errTypeCheck));
  EXPECT_FALSE(common::Is(common::Error(errModelRangeCheck), core::errRangeCheck));
  EXPECT_STREQ(errModelRangeCheck.text, core::errRangeCheck.text);
}

TEST(ModelErrors, UnsupportedFontsWrapNotSupported) {
  struct Row {
    common::Error err;
    const common::ErrorId& id;
    const char* text;
  } rows[] = {
      {ErrUnsupportedFont(), errUnsupportedFont,
       "unsupported font (feature not currently supported): feature not currently supported"},
      {ErrType1CNotSupported(), errType1CNotSupported,
       "Type1C fonts are not currently supported (feature not currently supported): feature not currently supported"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.err.Text(), r.text);
    EXPECT_TRUE(common::Is(r.err, r.id));
    EXPECT_TRUE(common::Is(r.err, core::errNotSupported));
  }
  // Only the first element spells out std::pair; it fixes the element type that the braced ones
  // after it convert to.
  for (auto [kind, words] : {std::pair{"PdfActionURI", "URI action"}, {"PdfFieldText", "Text field"},
                             {"PdfAnnotationWidget", "Widget annotation"}, {"pdfFontSimple", "FontSimple"},
                             {"PdfAction", "Action"}})
    EXPECT_EQ(ModelTypeName(kind), words);
}

}  // namespace
}  // namespace paglex::model
