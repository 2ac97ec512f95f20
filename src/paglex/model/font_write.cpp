// The font writers: the common font dictionary, simple fonts and font
// descriptors. A font makes its container on the first write and reuses it.
#include "common/debug.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/font.h"
#include "paglex/model/font_descriptor.h"
#include "paglex/model/font_simple.h"

namespace paglex::model {

// Turns font records back into PDF objects. A simple font takes a new common dictionary, puts it
// into its container and then adds its own entries; the common step has the descriptor written
// into a container of its own. Dictionaries are rebuilt on a write while containers stay, so an
// object that refers to a font or descriptor by its container keeps reaching the latest content.
// The PdfFont wrapper passes the call on to the record it holds.
core::PdfObjectDictionary* fontCommon::asPdfObjectDictionary(std::string_view kindSubtype,
                                                             core::PdfArena& arena) const {
  core::PdfObjectDictionary* d = arena.MakeDict();
  d->Set("Type", arena.MakeName("Font"));
  d->Set("BaseFont", arena.MakeName(baseFont));
  d->Set("Subtype", arena.MakeName(subtype.empty() ? kindSubtype : std::string_view(subtype)));
  if (fontDescriptor != nullptr) d->Set("FontDescriptor", fontDescriptor->ToPdfObject(arena));
  // A kept ToUnicode object goes out as it is; the parsed CMap is turned into a stream just when
  // there is no such object. If that stream fails, the entry is left out and the rest of the font
  // is still written.
  if (toUnicode != nullptr) {
    d->Set("ToUnicode", toUnicode);
  } else if (toUnicodeCMap != nullptr) {
    auto stream = toUnicodeCMap->Stream(arena);
    if (stream.ok()) {
      d->Set("ToUnicode", *stream);
    } else if (common::DebugEnabled()) {
      common::DebugLog("font " + baseFont + ": ToUnicode left out: " + stream.error().Text());
    }
  }
  return d;
}

core::PdfIndirectObject* PdfFontDescriptor::ToPdfObject(core::PdfArena& arena) const {
  if (container == nullptr) container = arena.MakeIndirectObject(core::MakeNull());
  core::PdfObjectDictionary* d = arena.MakeDict();
  d->Set("Type", arena.MakeName("FontDescriptor"));
  const std::pair<const char*, core::PdfObject*> entries[] = {
      {"FontName", FontName},       {"FontFamily", FontFamily}, {"FontStretch", FontStretch},
      {"FontWeight", FontWeight},   {"Flags", Flags},           {"FontBBox", FontBBox},
      {"ItalicAngle", ItalicAngle}, {"Ascent", Ascent},         {"Descent", Descent},
      {"Leading", Leading},         {"CapHeight", CapHeight},   {"XHeight", XHeight},
      {"StemV", StemV},             {"StemH", StemH},           {"AvgWidth", AvgWidth},
      {"MaxWidth", MaxWidth},       {"MissingWidth", MissingWidth}, {"FontFile", FontFile},
      {"FontFile2", FontFile2},     {"FontFile3", FontFile3},   {"CharSet", CharSet},
      {"Style", Style},             {"Lang", Lang},             {"FD", FD},
      {"CIDSet", CIDSet}};
  for (const auto& [key, value] : entries) d->SetIfNotNil(key, value);
  container->SetContent(d);
  return container;
}

core::PdfObject* pdfFontSimple::ToPdfObject(core::PdfArena& arena) const {
  if (container == nullptr) container = arena.MakeIndirectObject(core::MakeNull());
  core::PdfObjectDictionary* d = common.asPdfObjectDictionary("", arena);
  // The container gets the dictionary before it is complete; the entries set below go into that
  // same dictionary.
  container->SetContent(d);
  d->SetIfNotNil("FirstChar", FirstChar);
  d->SetIfNotNil("LastChar", LastChar);
  d->SetIfNotNil("Widths", Widths);
  // The kept Encoding object wins over the encoder, so an encoding that was read is not rebuilt.
  if (Encoding != nullptr) {
    d->Set("Encoding", Encoding);
  } else if (encoder != nullptr) {
    d->SetIfNotNil("Encoding", encoder->ToPdfObject(arena));
  }
  return container;
}

core::PdfObject* PdfFont::ToPdfObject(core::PdfArena& arena) const {
  // A wrapper without a record writes a PDF null object, not a null pointer.
  return context_ != nullptr ? context_->ToPdfObject(arena) : core::MakeNull();
}

}  // namespace paglex::model
