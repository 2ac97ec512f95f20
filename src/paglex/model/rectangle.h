// A PDF rectangle: the lower-left and upper-right corners as written,
// never reordered.
#pragma once

#include <span>

#include "common/result.h"

namespace paglex::core {
class PdfArena;
class PdfObject;
class PdfObjectArray;
}  // namespace paglex::core

namespace paglex::model {

inline const common::ErrorId errRectangleLength{"invalid rectangle array, len != 4"};

struct PdfRectangle {
  double Llx = 0;
  double Lly = 0;
  double Urx = 0;
  double Ury = 0;

  // |Urx - Llx| and |Ury - Lly|.
  double Width() const;
  double Height() const;
  // A new array of the four reals Llx, Lly, Urx, Ury.
  core::PdfObjectArray* ToPdfObject(core::PdfArena& arena) const;

  bool operator==(const PdfRectangle&) const = default;
};

// The four elements of a rectangle array, each traced to an integer or a
// real; errRectangleLength for another count, the object layer's "not a
// number" for the first element of another kind.
common::Result<PdfRectangle> NewPdfRectangle(std::span<core::PdfObject* const> elements);

}  // namespace paglex::model
