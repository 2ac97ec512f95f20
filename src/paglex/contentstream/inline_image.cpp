// Inline images: the dictionary phase, the scan for the end marker and the
// two text forms.
#include "paglex/contentstream/inline_image.h"

#include <array>

#include "paglex/common/logger.h"
#include "paglex/contentstream/operators.h"
#include "paglex/contentstream/parser.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/errors.h"

namespace paglex::contentstream {
namespace {

constexpr std::string_view kNotExpectingOperand = "not expecting an operand";
constexpr std::string_view kExpectingName = "invalid inline image property (expecting name) - ";

// How far the end test looks past "EI", and how many objects it reads there.
constexpr std::size_t kEndTestBytes = 20;
constexpr int kEndTestObjects = 3;

struct fieldInfo {
  core::PdfObject* ContentStreamInlineImage::*member;
  std::string_view key;
  std::string_view abbreviation;  // also the written key
};

// In the order of the text forms.
constexpr std::array<fieldInfo, 10> kFields = {{
    {&ContentStreamInlineImage::BitsPerComponent, "BitsPerComponent", "BPC"},
    {&ContentStreamInlineImage::ColorSpace, "ColorSpace", "CS"},
    {&ContentStreamInlineImage::Decode, "Decode", "D"},
    {&ContentStreamInlineImage::DecodeParms, "DecodeParms", "DP"},
    {&ContentStreamInlineImage::Filter, "Filter", "F"},
    {&ContentStreamInlineImage::Height, "Height", "H"},
    {&ContentStreamInlineImage::ImageMask, "ImageMask", "IM"},
    {&ContentStreamInlineImage::Intent, "Intent", "Intent"},
    {&ContentStreamInlineImage::Interpolate, "Interpolate", "I"},
    {&ContentStreamInlineImage::Width, "Width", "W"},
}};

// Keys accepted and ignored: the image is never decoded, so its length
// (PDF 2.0 abbreviates it "L") does not matter.
bool isIgnoredKey(std::string_view key) {
  return key == "Type" || key == "Subtype" || key == "Length" || key == "L";
}

}  // namespace

bool ContentStreamInlineImage::SetField(std::string_view key, core::PdfObject* value) {
  for (const fieldInfo& f : kFields) {
    if (key == f.key || key == f.abbreviation) {
      this->*f.member = value;
      return true;
    }
  }
  return false;
}

std::string ContentStreamInlineImage::OwnString() const {
  std::string out = "InlineImage(len=" + std::to_string(stream_.size()) + ")\n";
  for (const fieldInfo& f : kFields) {
    if (const core::PdfObject* v = this->*f.member) {
      out += "- ";
      out += f.abbreviation;
      out += ' ';
      out += v->WriteString();
      out += '\n';
    }
  }
  return out;
}

std::string ContentStreamInlineImage::OwnWriteString() const {
  std::string out;
  for (const fieldInfo& f : kFields) {
    if (const core::PdfObject* v = this->*f.member) {
      out += '/';
      out += f.abbreviation;
      out += ' ';
      out += v->WriteString();
      out += '\n';
    }
  }
  out += "ID ";
  out += stream_;
  out += "\nEI\n";
  return out;
}

common::Result<ContentStreamInlineImage*> ContentStreamParser::ParseInlineImage() {
  auto* image = arena_->New<ContentStreamInlineImage>();
  for (;;) {
    tok_.skipSpaces();
    token t = TRY(tok_.parseObject());
    if (t.isOperator) {
      if (t.op == "EI") return image;  // an image without data
      if (t.op == "ID") break;
      continue;  // another operator is passed over
    }
    auto* key = core::As<core::PdfObjectName>(t.object);
    if (key == nullptr) return common::Error(std::string(kExpectingName) + core::TypeName(t.object));
    token value = TRY(tok_.parseObject());
    if (value.isOperator) return common::Error(std::string(kNotExpectingOperand));
    if (!image->SetField(key->Text(), value.object) && !isIgnoredKey(key->Text())) {
      // Unknown keys are skipped with their values: the image is never decoded.
      logging::Log().Debug("unknown inline image parameter");
    }
  }

  // One white-space byte after "ID" separates it from the data.
  std::size_t pos = tok_.Pos();
  int first = tok_.ByteAt(pos);
  if (first < 0) return core::errEOF;
  if (core::IsWhiteSpace(static_cast<std::uint8_t>(first))) ++pos;

  // The data end before a held-back candidate for the end marker: white
  // space (a single byte after a non-white one), "E", "I", white space. The
  // image bytes are always the data up to the candidate's start, so they
  // are found in place and copied once.
  enum class state { plain, afterSpace, afterE, afterEI };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::size_t dataStart = pos;
  const std::string_view text = tok_.Text();
  std::size_t candidate = kNone;
  state st = state::plain;
  for (std::size_t i = pos;; ++i) {
    if (st == state::plain) {
      // The common case: image bytes that start no candidate.
      while (i < text.size() && text[i] != 'E' && !core::IsWhiteSpace(static_cast<std::uint8_t>(text[i]))) ++i;
    }
    int c = tok_.ByteAt(i);
    if (c < 0) return core::errEOF;
    bool white = core::IsWhiteSpace(static_cast<std::uint8_t>(c));
    switch (st) {
      case state::plain:
        candidate = i;
        st = white ? state::afterSpace : state::afterE;  // the byte is white space or "E"
        break;
      case state::afterSpace:
        if (c == 'E') {
          if (candidate == kNone) candidate = i;
          st = state::afterE;
        } else {
          candidate = kNone;
          st = white ? state::afterSpace : state::plain;
        }
        break;
      case state::afterE:
        if (c == 'I') {
          st = state::afterEI;
        } else {
          candidate = kNone;
          st = state::plain;
        }
        break;
      case state::afterEI:
        if (white && endMarkerAccepted(i + 1)) {
          tok_.SetPos(i + 1);
          image->SetStream(arena_->CopyBytes(text.substr(dataStart, candidate - dataStart)));
          return image;
        }
        candidate = kNone;
        st = state::plain;
        break;
    }
  }
}

bool ContentStreamParser::endMarkerAccepted(std::size_t pos) {
  std::string_view text = tok_.Text();
  std::string_view ahead = pos < text.size() ? text.substr(pos, kEndTestBytes) : std::string_view();
  // Only scanned, in the buffers of this parser (it is between objects now).
  tokenizer probe(ahead, nullptr, &work_);
  for (int counted = 0; counted < kEndTestObjects; ++counted) {
    auto t = probe.parseObject();
    if (!t.ok()) {
      if (common::Is(t.error(), core::errEOF)) return true;
      continue;  // an error counts as an object
    }
    if (t->isOperator && !IsStandardOperator(t->op)) return false;
  }
  return true;
}

}  // namespace paglex::contentstream
