// Sample pages of text for the JBIG2 symbol writers: a few made-up glyphs
// (symbol dictionary) placed on lines (text region), with the page they
// should decode to. Shared by the writers' tests and by the tool that
// writes the committed fixtures (jbig2_text_fixtures).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/document.h"
#include "paglex/internal/jbig2/symbol_writers.h"

namespace jbig2_text_pages {

namespace jb = paglex::internal::jbig2;

struct Placement {
  int glyph;  // index into the glyph list
  std::int64_t x, y;  // lower-left corner
};

struct TextPage {
  std::string name;
  int width = 0, height = 0;
  bool fileForm = false;
  bool globals = false;  // the dictionary in a separate globals stream
  std::vector<std::shared_ptr<jb::Bitmap>> glyphs;
  std::vector<Placement> placements;
};

// Glyph k: a blob of random pixels with a solid bottom row and left column.
inline std::shared_ptr<jb::Bitmap> glyph(int k, std::mt19937& rng) {
  const int w = 3 + (k * 5) % 9, h = 4 + (k * 3) % 8;
  auto bm = *jb::Bitmap::New(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (y == h - 1 || x == 0 || rng() % 2 == 0) (void)bm->SetPixel(x, y, 1);
  return bm;
}

// Lines of glyphs with gaps of -1 to 3 pixels, the last ones running past
// the right edge.
inline TextPage makePage(std::string name, int width, int height, int glyphCount, int lines, bool fileForm,
                         bool globals, unsigned seed) {
  TextPage p;
  p.name = std::move(name);
  p.width = width;
  p.height = height;
  p.fileForm = fileForm;
  p.globals = globals;
  std::mt19937 rng(seed);
  for (int k = 0; k < glyphCount; ++k) p.glyphs.push_back(glyph(k, rng));
  const int lineHeight = height / lines;
  for (int line = 0; line < lines; ++line) {
    std::int64_t x = static_cast<std::int64_t>(rng() % 5);
    const std::int64_t base = (line + 1) * lineHeight - 2;
    while (x < width + 4) {
      const int g = static_cast<int>(rng() % static_cast<unsigned>(glyphCount));
      p.placements.push_back({g, x, base - static_cast<std::int64_t>(rng() % 2)});
      x += p.glyphs[static_cast<std::size_t>(g)]->Width + static_cast<std::int64_t>(rng() % 5) - 1;
    }
  }
  return p;
}

inline std::vector<TextPage> samplePages() {
  return {makePage("text_simple", 60, 16, 4, 1, false, false, 1),
          makePage("text_lines", 200, 120, 12, 6, true, false, 2),
          makePage("text_globals", 120, 60, 6, 3, false, true, 3)};
}

// The page the streams should decode to: rows of 1 for black.
inline std::shared_ptr<jb::Bitmap> expectedPage(const TextPage& p) {
  auto page = *jb::Bitmap::New(p.width, p.height);
  for (const Placement& pl : p.placements) {
    const jb::Bitmap& g = *p.glyphs[static_cast<std::size_t>(pl.glyph)];
    (void)jb::Blit(&g, page.get(), pl.x, pl.y - g.Height + 1, jb::CmbOpOr);
  }
  return page;
}

struct Encoded {
  std::vector<std::uint8_t> page;
  std::vector<std::uint8_t> globals;  // empty unless the page has them
};

// The page as a page information segment, a symbol dictionary (in the page
// stream or, numbered 0, in a globals stream) and a text region over it.
inline common::Result<Encoded> encodePage(const TextPage& p) {
  auto dict = std::make_shared<jb::SymbolDictionaryWriter>();
  std::vector<int> classes(p.glyphs.size());
  for (std::size_t i = 0; i < classes.size(); ++i) classes[i] = static_cast<int>(i);
  std::map<int, int> codes;
  TRY(dict->InitEncode(p.glyphs, classes, codes));
  std::vector<jb::SymbolInstance> instances;
  for (const Placement& pl : p.placements) instances.push_back({codes[pl.glyph], pl.x, pl.y});
  auto text = std::make_shared<jb::TextRegionWriter>();
  TRY(text->InitEncode(static_cast<std::uint32_t>(p.width), static_cast<std::uint32_t>(p.height), 0, 0, dict->Symbols,
                       std::move(instances)));

  auto dictHeader = std::make_shared<jb::Header>();
  dictHeader->Type = jb::TSymbolDictionary;
  dictHeader->PageAssociation = p.globals ? 0 : 1;
  dictHeader->SegmentData = dict;
  auto textHeader = std::make_shared<jb::Header>();
  textHeader->Type = jb::TImmediateTextRegion;
  textHeader->PageAssociation = 1;
  textHeader->RTSegments = {dictHeader};
  textHeader->SegmentData = text;

  Encoded out;
  auto doc = jb::Document::InitEncodeDocument(p.fileForm);
  if (p.globals) {
    auto g = jb::Document::InitEncodeDocument(false);
    g->GlobalSegments = std::make_shared<jb::DocumentGlobals>();
    g->GlobalSegments->AddSegment(dictHeader);
    out.globals = TRY(g->Encode());
    doc->CurrentSegmentNumber = g->CurrentSegmentNumber;  // the page's numbers follow the globals'
  }
  auto page = std::make_unique<jb::Page>(doc.get(), 1);
  page->FinalWidth = p.width;
  page->FinalHeight = p.height;
  page->IsLossless = true;
  page->AddPageInformationSegment();
  if (!p.globals) page->Segments.push_back(dictHeader);
  page->Segments.push_back(textHeader);
  if (p.fileForm) page->AddEndOfPageSegment();
  doc->Pages[1] = std::move(page);
  doc->NumberOfPages = 1;
  out.page = TRY(doc->Encode());
  return out;
}

}  // namespace jbig2_text_pages
