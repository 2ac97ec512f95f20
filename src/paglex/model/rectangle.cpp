// PdfRectangle from and to PDF arrays.
#include "paglex/model/rectangle.h"

#include <cmath>

#include "paglex/core/access.h"
#include "paglex/core/arena.h"

namespace paglex::model {

double PdfRectangle::Width() const { return std::fabs(Urx - Llx); }
double PdfRectangle::Height() const { return std::fabs(Ury - Lly); }

core::PdfObjectArray* PdfRectangle::ToPdfObject(core::PdfArena& arena) const {
  const double values[] = {Llx, Lly, Urx, Ury};
  return arena.MakeArrayFromFloats(values);
}

common::Result<PdfRectangle> NewPdfRectangle(std::span<core::PdfObject* const> elements) {
  if (elements.size() != 4) return errRectangleLength;
  PdfRectangle r;
  // Elements are traced: a reference to a number counts as the number.
  r.Llx = TRY(core::GetNumberAsFloat(core::TraceToDirectObject(elements[0])));
  r.Lly = TRY(core::GetNumberAsFloat(core::TraceToDirectObject(elements[1])));
  r.Urx = TRY(core::GetNumberAsFloat(core::TraceToDirectObject(elements[2])));
  r.Ury = TRY(core::GetNumberAsFloat(core::TraceToDirectObject(elements[3])));
  return r;
}

}  // namespace paglex::model
