// The font writers over fonts read from the font fixtures (reportlab's
// standard 14 and TrueType subset, LibreOffice's TrueType subset, embedded
// Type 1 programs): each written dictionary has the writer's keys in its
// order, each only when the file's font had it, with the file's values;
// descriptors likewise. Fonts are not read back (no round trip).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/font.h"
#include "paglex/model/font_composite.h"
#include "paglex/model/font_type3.h"
#include "paglex/model/internal/fonts/std_font.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

namespace paglex::model {
namespace {

// A null entry becomes "-", so absent entries can go through the same comparison as present ones,
// and a missing key shows up as a readable mismatch instead of a null dereference.
std::string text(const core::PdfObject* obj) { return obj != nullptr ? obj->WriteString() : "-"; }

// Keeps the order in which the dictionary gives its keys. The tests compare whole vectors, so a
// key written in the wrong place fails just as a missing or extra one does.
std::vector<std::string> keysOf(const core::PdfObjectDictionary* d) {
  std::vector<std::string> out;
  for (std::string_view k : d->Keys()) out.emplace_back(k);
  return out;
}

// The keys of `order` that `original` holds, in that order.
std::vector<std::string> expectedKeys(const std::vector<std::string>& order, const core::PdfObjectDictionary* original) {
  // Walks the wanted order rather than the dictionary, so the file's own key order has no effect.
  // A file with Subtype, Type and Widths gives Type, Subtype, Widths.
  std::vector<std::string> out;
  for (const std::string& k : order) {
    if (original->Get(k) != nullptr) out.push_back(k);
  }
  return out;
}

// The order the writer must follow for simple fonts. Encoding has to stay last, because the test
// appends it at the end when the file had none.
const std::vector<std::string> kSimpleOrder = {"Type",      "BaseFont", "Subtype", "FontDescriptor", "ToUnicode",
                                               "FirstChar", "LastChar", "Widths",  "Encoding"};
// The same for font descriptors. A descriptor key that is not listed here is expected to be
// missing from the written descriptor.
const std::vector<std::string> kDescriptorOrder = {
    "Type",    "FontName", "FontFamily", "FontStretch", "FontWeight",   "Flags",    "FontBBox",  "ItalicAngle",
    "Ascent",  "Descent",  "Leading",    "CapHeight",   "XHeight",      "StemV",    "StemH",     "AvgWidth",
    "MaxWidth", "MissingWidth", "FontFile", "FontFile2", "FontFile3", "CharSet", "Style", "Lang", "FD", "CIDSet"};

TEST(FontWriterFixtures, SimpleFontsAndDescriptorsWriteTheFileEntries) {
  int fonts = 0, descriptors = 0;
  for (const char* name : {"fonts_reportlab.pdf", "fonts_writer.pdf", "fonts_programs.pdf"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(VOSTREL_FIXTURES) + "/fontmodel/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string data = ss.str();
    // The source is built over a view of data and the reader takes the source by pointer, so the
    // three are declared in this order and destroyed in reverse. Data must not change while the
    // reader lives.
    core::MemorySource source{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&source);
    ASSERT_TRUE(reader.ok());
    auto page = (*reader)->GetPage(1);
    ASSERT_TRUE(page.ok());
    auto* fontDict = core::GetDict((*page)->Resources->Font);
    ASSERT_NE(fontDict, nullptr);
    // One arena serves all fonts of a file and sits outside the loop, so it outlives every
    // dictionary written into it.
    core::PdfArena arena;
    for (const auto& entry : fontDict->Entries()) {
      SCOPED_TRACE(std::string(entry.key));
      auto* original = core::GetDict(entry.value);
      ASSERT_NE(original, nullptr);
      // Keep a copy of the descriptor entries: writing replaces the descriptor's content.
      auto* descriptorBefore = core::GetDict(original->Get("FontDescriptor"));
      // Values are kept as text, not as pointers. A pointer would show the rewritten content after
      // ToPdfObject, and the later comparison would then check the descriptor against itself.
      std::vector<std::pair<std::string, std::string>> descriptorEntries;
      if (descriptorBefore != nullptr)
        for (const auto& e : descriptorBefore->Entries()) descriptorEntries.emplace_back(e.key, text(e.value));
      PdfFontLoad font = NewPdfFontFromPdfObject(entry.value);
      ASSERT_TRUE(font.ok()) << font.err->Text();
      auto* written = core::GetDict(font.font.ToPdfObject(arena));
      ASSERT_NE(written, nullptr);
      ++fonts;
      // Fixture fonts must carry BaseFont as a name, since the result is dereferenced at once. A
      // Type 3 font without BaseFont cannot be added to this list of files.
      const std::string baseFont(core::GetName(original->Get("BaseFont"))->Text());
      // The lookup by name decides which expectations apply. For a standard font the widths,
      // descriptor and ToUnicode of the file must not appear in the output, and BaseFont is
      // compared with the standard font's own name.
      if (auto standard = internal::fonts::NewStdFontByName(baseFont)) {
        // The standard path: the standard font's fields, of the file only Encoding.
        std::vector<std::string> want = {"Type", "BaseFont", "Subtype"};
        // Whether Encoding is written is left open here. If the file has one, the check further
        // down demands the same value.
        if (written->Get("Encoding") != nullptr) want.push_back("Encoding");
        EXPECT_EQ(keysOf(written), want);
        EXPECT_EQ(text(written->Get("BaseFont")), "/" + std::string(standard->Name()));
        EXPECT_EQ(text(written->Get("Subtype")), "/Type1");
        if (original->Get("Encoding") != nullptr) {
          EXPECT_EQ(text(written->Get("Encoding")), text(original->Get("Encoding")));
        }
        // Standard fonts skip the descriptor checks, so they count towards fonts but not towards
        // descriptors.
        continue;
      }
      // Encoding is the file's, else the encoder's own object.
      std::vector<std::string> want = expectedKeys(kSimpleOrder, original);
      // Appending keeps the expected order, because Encoding is the last key of kSimpleOrder.
      if (original->Get("Encoding") == nullptr && written->Get("Encoding") != nullptr) want.push_back("Encoding");
      EXPECT_EQ(keysOf(written), want);
      // FontDescriptor and ToUnicode are left out of this list because they are checked by object
      // identity below, not by their text.
      for (const char* key : {"Type", "BaseFont", "Subtype", "FirstChar", "LastChar", "Widths", "Encoding"}) {
        if (original->Get(key) != nullptr) {
          EXPECT_EQ(text(written->Get(key)), text(original->Get(key))) << key;
        }
      }
      if (original->Get("ToUnicode") != nullptr) {
        // Compares pointers after following references: the written font must lead to the very
        // ToUnicode object of the file, and an equal copy would fail.
        EXPECT_EQ(core::TraceToDirectObject(written->Get("ToUnicode")),
                  core::TraceToDirectObject(original->Get("ToUnicode")));
      }
      if (descriptorBefore == nullptr) continue;
      // The descriptor: written into the file's own indirect object.
      EXPECT_EQ(written->Get("FontDescriptor"), core::ResolveReference(original->Get("FontDescriptor")));
      auto* descriptor = core::GetDict(written->Get("FontDescriptor"));
      ASSERT_NE(descriptor, nullptr);
      ++descriptors;
      std::vector<std::string> descriptorKeys;
      // The outer loop over the wanted order sorts the saved entries. A descriptor saved as
      // FontFile2, Flags, Type is expected back as Type, Flags, FontFile2.
      for (const std::string& k : kDescriptorOrder) {
        for (const auto& [key, value] : descriptorEntries) {
          if (key == k) descriptorKeys.push_back(k);
        }
      }
      EXPECT_EQ(keysOf(descriptor), descriptorKeys);
      for (const auto& [key, value] : descriptorEntries) {
        // A saved key outside kDescriptorOrder is not written and is passed over here. The key
        // comparison above has already caught any listed key that went missing.
        if (descriptor->Get(key) != nullptr) {
          EXPECT_EQ(text(descriptor->Get(key)), value) << key;
        }
      }
    }
  }
  // Lower bounds make sure the loops reached real fonts and descriptors. Without them, empty font
  // dictionaries would let the test pass with nothing compared.
  EXPECT_GE(fonts, 18);
  EXPECT_GE(descriptors, 2);
}

// The file's font dictionaries of page 1 of a font fixture.
struct FontFixture {
  // The members are declared in order of dependence: the source is made over a view of data and
  // the reader holds a pointer to the source. Destruction runs in reverse, so the reader goes
  // first. Data must stay unchanged after construction.
  std::string data;
  std::unique_ptr<core::MemorySource> source;
  std::unique_ptr<PdfReader> reader;
  // Not owned; it belongs to the reader's objects and is valid only as long as the fixture. It
  // stays null when opening or loading page 1 fails, so a test must assert on it before use.
  core::PdfObjectDictionary* fonts = nullptr;

  explicit FontFixture(const std::string& name) {
    std::ifstream in(std::string(VOSTREL_FIXTURES) + "/fontmodel/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    data = ss.str();
    source = std::make_unique<core::MemorySource>(std::string_view(data));
    auto r = PdfReader::NewPdfReader(source.get());
    if (!r.ok()) return;
    reader = std::move(*r);
    if (auto page = reader->GetPage(1); page.ok()) fonts = core::GetDict((*page)->Resources->Font);
  }
};

// Type, BaseFont, Subtype, then FontDescriptor and ToUnicode as the record
// has them (a CID font may get its ToUnicode from a predefined CMap), then
// the kind's keys of `order` that the file's dictionary holds.
std::vector<std::string> fontKeys(const fontCommon& common, const core::PdfObjectDictionary* file,
                                  const std::vector<std::string>& order) {
  // BaseFont is expected without asking the file, so a font must be written with that key even
  // where its own dictionary has none, as can happen with Type 3.
  std::vector<std::string> out = {"Type", "BaseFont", "Subtype"};
  if (common.fontDescriptor != nullptr) out.push_back("FontDescriptor");
  // Either source of the mapping leads to a single ToUnicode key.
  if (common.toUnicode != nullptr || common.toUnicodeCMap != nullptr) out.push_back("ToUnicode");
  for (const std::string& k : order) {
    if (file->Get(k) != nullptr) out.push_back(k);
  }
  return out;
}

// Follows a reference before writing the value, so an entry held direct on one side and by
// reference on the other compares equal.
std::string traced(core::PdfObject* obj) { return text(core::TraceToDirectObject(obj)); }

TEST(FontWriterFixtures, CompositeAndType3Fonts) {
  int type0 = 0, cid0 = 0, cid2 = 0, type3 = 0;
  for (const char* name : {"fonts_composite.pdf", "fonts_cjk_reportlab.pdf", "fonts_cjk_writer.pdf",
                           "fonts_type3_gs.pdf"}) {
    SCOPED_TRACE(name);
    FontFixture f(name);
    ASSERT_NE(f.fonts, nullptr);
    core::PdfArena arena;
    for (const auto& entry : f.fonts->Entries()) {
      SCOPED_TRACE(std::string(entry.key));
      auto* file = core::GetDict(entry.value);
      ASSERT_NE(file, nullptr);
      PdfFontLoad font = NewPdfFontFromPdfObject(entry.value);
      ASSERT_TRUE(font.ok()) << font.err->Text();
      core::PdfObject* out = font.font.ToPdfObject(arena);
      auto* written = core::GetDict(out);
      ASSERT_NE(written, nullptr);
      EXPECT_EQ(font.font.ToPdfObject(arena), out);  // the container is made once
      // The record's dynamic type picks the checks. Type 3 is handled first and leaves the loop,
      // then Type 0; whatever remains is skipped, as simple fonts have their own test.
      if (auto* t3 = dynamic_cast<const pdfFontType3*>(font.font.context())) {
        ++type3;
        EXPECT_EQ(keysOf(written), fontKeys(t3->common, file,
                                            {"FirstChar", "LastChar", "Widths", "Encoding", "FontMatrix", "CharProcs",
                                             "Resources"}));
        EXPECT_EQ(text(written->Get("Subtype")), "/Type3");
        for (const char* key : {"FirstChar", "LastChar", "Widths", "Encoding", "FontMatrix", "CharProcs", "Resources"}) {
          EXPECT_EQ(traced(written->Get(key)), traced(file->Get(key))) << key;
        }
        continue;
      }
      auto* t0 = dynamic_cast<const pdfFontType0*>(font.font.context());
      if (t0 == nullptr) continue;  // a simple font beside them
      ++type0;
      // Encoding: the reader keeps no Encoding object, so the encoder's is written.
      std::vector<std::string> want = fontKeys(t0->common, file, {});
      // The empty order passed to fontKeys leaves the last two keys to be added here. Encoding
      // depends on the written dictionary, and DescendantFonts must come after it.
      if (written->Get("Encoding") != nullptr) want.push_back("Encoding");
      want.push_back("DescendantFonts");
      EXPECT_EQ(keysOf(written), want);
      EXPECT_EQ(text(written->Get("BaseFont")), traced(file->Get("BaseFont")));
      // Only this encoding has its value pinned. For others the test accepts a written Encoding of
      // whatever value, or none.
      if (traced(file->Get("Encoding")) == "/Identity-H") {
        EXPECT_EQ(text(written->Get("Encoding")), "/Identity-H");
      }
      auto* descendants = core::GetArray(written->Get("DescendantFonts"));
      ASSERT_TRUE(descendants != nullptr && descendants->Len() == 1);
      // Never [null]: a CIDFontType0 descendant is written as a dictionary too.
      auto* cid = core::GetDict(descendants->Get(0));
      ASSERT_NE(cid, nullptr);
      auto* fileDescendants = core::GetArray(file->Get("DescendantFonts"));
      auto* fileCid = core::GetDict(fileDescendants->Get(0));
      ASSERT_NE(fileCid, nullptr);
      const auto* descendant = dynamic_cast<const pdfCIDFont*>(t0->DescendantFont.context());
      ASSERT_NE(descendant, nullptr);
      const bool isType2 = dynamic_cast<const pdfCIDFontType2*>(descendant) != nullptr;
      // The conditional yields one of the two counters itself, so the increment lands in the
      // counter for this descendant's kind.
      ++(isType2 ? cid2 : cid0);
      std::vector<std::string> order = {"CIDSystemInfo", "DW", "DW2", "W", "W2"};
      // CIDToGIDMap is expected only for the TrueType based kind. It is appended last, which is
      // also its place in the written dictionary.
      if (isType2) order.push_back("CIDToGIDMap");
      EXPECT_EQ(keysOf(cid), fontKeys(descendant->common, fileCid, order));
      EXPECT_EQ(text(cid->Get("Subtype")), traced(fileCid->Get("Subtype")));
      for (const std::string& key : order) EXPECT_EQ(traced(cid->Get(key)), traced(fileCid->Get(key))) << key;
    }
  }
  // Each kind needs its own minimum, because the loop skips what it does not recognise and would
  // otherwise pass without having met that kind.
  EXPECT_GE(type0, 5);
  EXPECT_GE(cid0, 2);
  EXPECT_GE(cid2, 2);
  EXPECT_GE(type3, 2);
}

}  // namespace
}  // namespace paglex::model
