// An inline image of a content stream ("BI" ... "ID" bytes "EI"): its
// dictionary entries as read and its raw bytes, never decoded. It is an
// object of the PDF object family, so it stands among the "BI" operation's
// operands.
#pragma once

#include <string>
#include <string_view>

#include "paglex/core/object.h"

namespace paglex::contentstream {

class ContentStreamInlineImage final : public core::PdfObject {
 public:
  ContentStreamInlineImage() : PdfObject(core::PdfKind::Other) {}

  // The image when `obj` is one, else nullptr.
  static const ContentStreamInlineImage* From(const core::PdfObject* obj) {
    return dynamic_cast<const ContentStreamInlineImage*>(obj);
  }
  static ContentStreamInlineImage* From(core::PdfObject* obj) { return dynamic_cast<ContentStreamInlineImage*>(obj); }

  // Stores the value under the field a key names (full key or abbreviation);
  // false for a key that names no field.
  bool SetField(std::string_view key, core::PdfObject* value);

  // The raw bytes between "ID" and "EI" (in the parse's arena).
  std::string_view Stream() const { return stream_; }
  void SetStream(std::string_view arenaBytes) { stream_ = arenaBytes; }

  // Each value as read (not resolved); nullptr when the entry was absent.
  core::PdfObject* BitsPerComponent = nullptr;
  core::PdfObject* ColorSpace = nullptr;
  core::PdfObject* Decode = nullptr;
  core::PdfObject* DecodeParms = nullptr;
  core::PdfObject* Filter = nullptr;
  core::PdfObject* Height = nullptr;
  core::PdfObject* ImageMask = nullptr;
  core::PdfObject* Intent = nullptr;
  core::PdfObject* Interpolate = nullptr;
  core::PdfObject* Width = nullptr;

 protected:
  // "InlineImage(len=N)\n" and a line "- KEY value" per present field.
  std::string OwnString() const override;
  // The content form without the leading "BI": "/KEY value\n" per present
  // field, "ID ", the bytes, "\nEI\n".
  std::string OwnWriteString() const override;
  std::string OwnTypeName() const override { return "inline image"; }

 private:
  std::string_view stream_;
};

}  // namespace paglex::contentstream
