// A text object: its matrices and font as the text operators set them, and
// shown bytes to glyphs, each placed by the text rendering matrix, made a
// mark when it touches the media box, and advanced by its width.
#include "paglex/extractor/interpret/text_object.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/debug.h"
#include "common/utf.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/contentstream/parser.h"
#include "paglex/core/object.h"
#include "paglex/extractor/interpret/glyph_text.h"
#include "paglex/extractor/interpret/operator_kind.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/internal/textencoding/glyphs.h"
#include "paglex/model/font.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

using internal::transform::Matrix;
using internal::transform::Point;
namespace te = internal::textencoding;

namespace {

const common::ErrorId errFontNotInResources{"font not in resources"};

std::size_t stringBytes(const core::PdfObject* obj) {
  const auto* str = core::As<core::PdfObjectString>(obj);
  return str != nullptr ? str->Str().size() : 0;
}

// Fake bold: a glyph drawn again over itself, a little offset, repeats the
// previous mark when both have the same text and their boxes differ by less
// than these fractions of the font size along the line and across it. Along
// the line the bound stays under half the previous glyph's advance, so that
// a glyph set again right after itself ("ll" in a condensed face, or at a
// size the height overstates, as a Type 3 font's FontMatrix can make it)
// stays two marks.
constexpr double kOverstrikeAlong = 0.1;
constexpr double kOverstrikeAlongOfAdvance = 0.5;
constexpr double kOverstrikeAcross = 0.2;

// The position first: consecutive glyphs almost never share it.
bool overstrikes(const textMark& previous, const textMark& mark) {
  const double along = std::fmin(kOverstrikeAlong * mark.fontsize,
                                 kOverstrikeAlongOfAdvance * (previous.Urx - previous.Llx));
  if (!(std::fabs(mark.Llx - previous.Llx) < along)) return false;
  const double across = kOverstrikeAcross * mark.fontsize;
  return std::fabs(mark.Urx - previous.Urx) < along && std::fabs(mark.Lly - previous.Lly) < across &&
         std::fabs(mark.Ury - previous.Ury) < across && mark.orient == previous.orient && mark.text == previous.text;
}

// A glyph whose text was control characters only, all dropped, still parts
// words when it advances like a space (a font whose codes are glyph numbers
// reads its space glyph as U+0003): by a quarter of the font size or more,
// or by the font's own space when that is narrower but not under a tenth.
// One of no width stays inside its word.
constexpr double kSpaceLikeAdvance = 0.25;
constexpr double kNarrowestSpace = 0.1;

// In units of the font size.
double spaceLikeAdvance(const model::PdfFont& font, double glyphScale) {
  const model::MetricsResult space = font.GetRuneMetrics(U' ');
  const double own = space.found ? space.metrics.Wx * glyphScale : 0;
  return own > kNarrowestSpace && own < kSpaceLikeAdvance ? own : kSpaceLikeAdvance;
}

glyphOrientation orientationOf(const Matrix& trm) {
  double theta = trm.Angle();
  if (!std::isfinite(theta)) theta = 0;
  int orient = static_cast<int>(std::round(theta / 10)) * 10;
  if (orient == 360) orient = 0;
  // The angle runs clockwise; the baseline's direction counter-clockwise.
  const auto slant = static_cast<std::int16_t>(orient % 90 == 0 ? 0 : std::lround((360 - theta) * 10) % 3600);
  return {orient, orient % 180 == 90 ? std::hypot(trm.A(), trm.B()) : std::hypot(trm.C(), trm.D()), slant};
}

// The box of one glyph's mark in the page frame of trm's orientation, and
// its place; false when it misses the media box `mb`.
bool placeMark(const Matrix& trm, const glyphOrientation& orientation, Point end, const model::PdfRectangle& mb,
               textMark& mark) {
  int orient = orientation.orient;
  const double height = orientation.height;

  // The box grows from the baseline the way the glyph's up vector points:
  // right for text running down the page (90), left for text running up
  // (270).
  model::PdfRectangle box{trm.Tx(), trm.Ty(), end.X, end.Y};
  // Upright first: most glyphs are.
  if (orient == 0) {
    box.Ury = end.Y + height;
  } else switch (orient) {
    case 90:
      box.Urx = end.X + height;
      break;
    case 180:
      box.Ury = end.Y - height;
      break;
    case 270:
      box.Urx = end.X - height;
      break;
    default:  // a slant, laid out with orientation 0
      box.Ury = end.Y + height;
      mark.slant = orientation.slant;
      orient = 0;
      break;
  }
  if (box.Llx > box.Urx) std::swap(box.Llx, box.Urx);
  if (box.Lly > box.Ury) std::swap(box.Lly, box.Ury);

  bool onPage = true;
  if (std::fabs(mb.Urx - mb.Llx) > 0) {
    onPage = mb.Llx <= box.Urx && box.Llx <= mb.Urx && box.Lly <= mb.Ury && mb.Lly <= box.Ury;
    box = onPage ? model::PdfRectangle{std::fmax(box.Llx, mb.Llx), std::fmax(box.Lly, mb.Lly),
                                       std::fmin(box.Urx, mb.Urx), std::fmin(box.Ury, mb.Ury)}
                 : model::PdfRectangle{};
  }

  static_cast<model::PdfRectangle&>(mark) = toOrientationFrame(box, orient, mb);
  mark.orient = static_cast<std::int16_t>(orient);
  mark.fontsize = height;
  mark.origin = trm.Translation();
  mark.deviceBBox = box;
  return onPage;
}

}  // namespace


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

std::size_t shownTextBytes(const contentstream::ContentStreamOperations& operations, std::size_t cap) {
  std::size_t total = 0;
  for (const contentstream::ContentStreamOperation& op : operations) {
    if (op.Params.empty()) continue;
    // Text is shown from a string or an array last: the many operations
    // ending in a number or a name are passed before their name is looked up.
    const core::PdfObject* last = op.Params.back();
    const auto* array = core::As<core::PdfObjectArray>(last);
    if (array == nullptr && core::As<core::PdfObjectString>(last) == nullptr) continue;
    const opKind kind = classifyOperator(op.Operand).kind;
    if (kind == opKind::Tj || kind == opKind::quote || kind == opKind::doubleQuote) {
      total += stringBytes(last);
    } else if (kind == opKind::TJ && array != nullptr) {
      for (const core::PdfObject* element : array->Elements()) total += stringBytes(element);
    }
    if (total >= cap) return cap;
  }
  return total;
}

common::Status textObject::showText(std::string_view bytes) {
  if (state_->fontUnusable) return common::Ok();
  const model::PdfFont& font = state_->font != nullptr ? *state_->font : page_->cache->defaultFont();
  font.BytesToCharcodes(bytes, codes_, &codeLengths_);
  font.CharcodesToStrings(codes_, texts_);
  state_->numChars += static_cast<std::int64_t>(texts_.Count());
  state_->numMisses += static_cast<std::int64_t>(texts_.misses);

  const double tfs = state_->fontSize;
  const double th = state_->horizScaling;
  // A Type3 font's widths are in its own glyph space; a composite font is
  // never one.
  const model::fontCommon* fields = font.baseFields();
  const double glyphScale = fields != nullptr && fields->subtype == "Type3" ? 1.0 : 0.001;
  const Matrix stateMatrix = internal::transform::NewMatrix(tfs * th / 100, 0, 0, tfs, 0, state_->rise);
  const Color fillColor = fill.get();
  const Color strokeColor = stroke.get();
  const model::TextEncoderPtr encoder = font.Encoder();
  double spaceLike = -1;  // spaceLikeAdvance, worked out at the first dropped glyph

  for (std::size_t i = 0; i < texts_.Count() && i < codes_.size(); ++i) {
    const std::uint32_t code = codes_[i];
    const std::string_view text = texts_.At(i);
    // A glyph whose text is U+0000 makes no mark but still takes its
    // width, so the glyphs around it stay apart.
    const bool nulGlyph = text == std::string_view("\0", 1);
    // Word spacing widens the one-byte code 32 only, whatever its glyph:
    // a two-byte code whose text is a space is not widened.
    const double w = code == 32 && i < codeLengths_.size() && codeLengths_[i] == 1 ? state_->wordSpacing : 0;

    // A glyph without metrics advances by 0, the default MissingWidth.
    model::MetricsResult metrics = font.GetCharMetrics(code);
    if (!metrics.found && common::DebugEnabled()) {
      common::DebugLog("no char metrics: font=" + font.String() + " code=" + std::to_string(code));
    }
    const double wx = (metrics.found ? metrics.metrics.Wx : 0) * glyphScale * tfs;
    const double tx0 = (wx + w) * th / 100;
    const double tx = (wx + state_->charSpacing + w) * th / 100;

    if (!nulGlyph) {
      const Matrix trm = ctm_.Mult(tm_.Mult(stateMatrix));
      const auto linear = std::bit_cast<std::array<std::uint64_t, 4>>(std::array{trm.A(), trm.B(), trm.C(), trm.D()});
      // Glyphs differ in trm mostly by their translation: the orientation
      // is worked out again only when the bits of a, b, c or d change.
      if (orientedFor_ != linear) {
        orientation_ = orientationOf(trm);
        orientedFor_ = linear;
      }
      const Point end = ctm_.Mult(tm_.Translate(tx0, 0)).Translation();
      // Made in place; taken back when off the page, a repeat or over budget.
      textMark& mark = marks_->emplace_back();
      if (!placeMark(trm, orientation_, end, page_->mediaBox, mark)) {
        marks_->pop_back();
      } else {
        mark.font = &font;
        mark.fillColor = fillColor;
        mark.strokeColor = strokeColor;
        // A span's text replaces its glyphs' when the span closes.
        mark.spanOpen = marked_->inSpan();
        setGlyphText(text, mark.text);
        if (mark.text.empty() && !text.empty()) {
          if (spaceLike < 0) spaceLike = spaceLikeAdvance(font, glyphScale);
          // An empty mark that is not controlsOnly parts words as a space.
          mark.controlsOnly = !(std::fabs(wx + w) >= spaceLike * std::fabs(tfs));
        }
        if (textMark* previous = marks_->size() > 1 ? &(*marks_)[marks_->size() - 2] : nullptr;
            previous != nullptr && overstrikes(*previous, mark)) {
          // A turned glyph an upright copy of itself is drawn over (ink
          // imitated by copies each a little turned) reads as upright, in
          // the upright word, never as a slanted word of its own.
          if (mark.slant == 0) previous->slant = 0;
          marks_->pop_back();
        } else if (!page_->chargeMarks(1)) {
          marks_->pop_back();
          return common::Error(errPageBudget);
        } else if (encoder != nullptr && code <= 0xFFFF) {
          te::RuneResult r = encoder->CharcodeToRune(static_cast<te::CharCode>(code));
          if (r.found) common::AppendUtf8(mark.original, static_cast<char32_t>(r.rune));
        }
      }
    }
    tm_ = tm_.Translate(tx, 0);
  }
  return common::Ok();
}

common::Status textObject::showTextAdjusted(const core::PdfObjectArray& array) {
  for (core::PdfObject* element : array.Elements()) {
    if (double n; contentstream::operandValue(element, n)) {
      tm_ = tm_.Translate(-n * 0.001 * state_->fontSize * state_->horizScaling / 100, 0);
    } else if (const auto* str = core::As<core::PdfObjectString>(element)) {
      // Only the page's budget can stop a string.
      TRY(showText(str->Str()));
    }
    // Anything else in the array is passed over.
  }
  return common::Ok();
}

}  // namespace paglex::extractor
