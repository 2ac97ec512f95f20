#include "paglex/extractor/interpret/text_object.h"

#include "common/error.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/model/font.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

using internal::transform::Matrix;

inline const common::ErrorId errFontNotInResources{"font not in resources"};

textObject::textObject(pageInterpretation& page, textState& state, std::vector<textMark>& marks,
                       markedContent& marked)
    : page_(&page), state_(&state), marks_(&marks), marked_(&marked) {}

void textObject::begin(const contentstream::GraphicsState& gs, const Matrix& ctm) {
  ctm_ = ctm;
  reset();
  fill.take(gs.ColorspaceNonStroking, gs.ColorNonStroking);
  stroke.take(gs.ColorspaceStroking, gs.ColorStroking);
}

void textObject::reset() {
  tm_ = Matrix();
  tlm_ = Matrix();
}

void textObject::setTextMatrix(double a, double b, double c, double d, double e, double f) {
  tm_ = internal::transform::NewMatrix(a, b, c, d, e, f);
  tlm_ = tm_;
}

void textObject::moveText(double tx, double ty) {
  tlm_ = tlm_.Translate(tx, ty);
  tm_ = tlm_;
}

void textObject::nextLine() { moveText(0, -state_->leading); }

common::Status textObject::setFont(std::string_view name, double size, const model::PdfPageResources* resources) {
  state_->fontSize = size;
  core::PdfObject* fontObject = resources != nullptr ? resources->GetFontByName(name) : nullptr;
  const fontEntry* entry = fontObject != nullptr ? &page_->cache->font(fontObject) : nullptr;
  state_->fontUnusable = entry == nullptr || entry->err;
  if (entry == nullptr) return common::Error(errFontNotInResources);
  if (entry->err) return *entry->err;
  state_->font = &entry->font;
  return common::Ok();
}

}  // namespace paglex::extractor
