/*
 * Builds composite (Type0) fonts and their CID descendants from font dictionaries, and answers
 * width and text queries for them. Creating a Type0 font loads its single descendant first, then
 * chooses an encoder or an encoding CMap; reading a CID font turns its W array into a sorted table
 * of width runs. Afterwards a character code goes through codeToCID, and the resulting CID is
 * looked up in the descendant's width table or in the embedded program's characters. Malformed W
 * arrays and unusable CMaps are logged and degrade the font, while a wrong subtype, a missing
 * CIDSystemInfo or a bad descendant list fails the load.
 */
#include "paglex/model/font_composite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/debug.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/textencoding/cmap_encoder.h"
#include "paglex/model/errors.h"

namespace paglex::model {
namespace {

// Codes run from 0 to 65535. This is also the modulus by which W entries outside that range wrap
// in storeGroup.
constexpr std::uint32_t kCodeCount = 65536;
// Longest object text a W diagnostic prints.
constexpr std::size_t kDebugObjectText = 200;

// fields.String() is assembled only when debugging is on, so ordinary loads skip that cost.
void debugLine(const fontCommon& fields, std::string_view what) {
  if (common::DebugEnabled()) common::DebugLog(fields.String() + ": " + std::string(what));
}

// An object's kind and value, as the W diagnostics print it.
std::string debugForm(const core::PdfObject* obj) {
  std::string text = obj != nullptr ? obj->WriteString() : std::string("null");
  if (text.size() > kDebugObjectText) text = text.substr(0, kDebugObjectText) + "...";
  return core::TypeName(obj) + "(" + text + ")";
}

// The low 16 bits of a CID, a negative one wrapping in two's complement.
te::CharCode lowBits(std::int64_t v) { return static_cast<te::CharCode>(static_cast<std::uint64_t>(v)); }

// Follows a reference before reading the number; null or any other non-number gives nullopt, which
// callers treat as a defect or as "keep the default".
std::optional<double> tracedNumber(core::PdfObject* obj) {
  auto v = core::GetNumberAsFloat(core::TraceToDirectObject(obj));
  if (!v.ok()) return std::nullopt;
  return *v;
}

// One group of a W array: consecutive widths from `first`, or one width
// for the closed range first..last.
struct wGroup {
  // first and last keep the full 64-bit values from the file; reduction to 16 bits waits until
  // storeGroup, which needs the true distance between them.
  std::int64_t first = 0;
  std::int64_t last = 0;
  double width = 0;
  std::vector<double> widths;
  // Selects the form: true means last and width are meaningful, false means widths is.
  bool range = false;
};

// The groups of W up to its first defect; the defect's text is returned
// too (empty when there is none).
std::vector<wGroup> splitWGroups(core::PdfObjectArray* arr, std::string& defect) {
  std::vector<wGroup> groups;
  const std::size_t n = arr->Len();
  std::size_t i = 0;
  // Each turn consumes two entries (first, list) or three (first, last, width). [1 [500 600] 10 20
  // 700] gives codes 1 and 2 their own widths and 10..20 the width 700. A single entry left at the
  // end stops the loop without being reported as a defect.
  while (i + 1 < n) {
    auto* first = core::As<core::PdfObjectInteger>(core::TraceToDirectObject(arr->Get(i)));
    if (first == nullptr) {
      defect = "Bad font W obj0: i=" + std::to_string(i) + " " + debugForm(arr->Get(i));
      break;
    }
    wGroup g;
    g.first = first->Value();
    core::PdfObject* second = core::TraceToDirectObject(arr->Get(i + 1));
    if (auto* list = core::As<core::PdfObjectArray>(second)) {
      g.widths.reserve(list->Len());
      bool ok = true;
      for (core::PdfObject* el : list->Elements()) {
        std::optional<double> w = tracedNumber(el);
        if (!w) {
          ok = false;
          break;
        }
        g.widths.push_back(*w);
      }
      // One bad element discards the whole list, including widths already read from it; groups
      // completed earlier are kept.
      if (!ok) {
        defect = "Bad font W array obj1: i=" + std::to_string(i + 1) + " " + debugForm(arr->Get(i + 1));
        break;
      }
      groups.push_back(std::move(g));
      i += 2;
    } else if (auto* last = core::As<core::PdfObjectInteger>(second)) {
      // A range needs a third entry. With [10 20] there is none at i + 2, so reading stops here
      // instead of indexing past the end.
      if (i + 2 > n - 1) {
        defect = "Bad font W array: arr2=" + debugForm(arr);
        break;
      }
      std::optional<double> w = tracedNumber(arr->Get(i + 2));
      if (!w) {
        defect = "Bad font W int obj2: i=" + std::to_string(i + 2) + " " + debugForm(arr->Get(i + 2));
        break;
      }
      g.last = last->Value();
      g.width = *w;
      g.range = true;
      groups.push_back(std::move(g));
      i += 3;
    } else {
      defect = "Bad font W obj1 type: i=" + std::to_string(i + 1) + " " + debugForm(arr->Get(i + 1));
      break;
    }
  }
  return groups;
}

// Codes written at most once: the groups are walked from the last to the
// first, and each stores only the codes no later group set. The codes set
// so far are kept as disjoint intervals, so that a range costs a step per
// interval it meets (each interval is merged away once), whatever its
// length: no W array costs more than 65,536 codes stored plus a few steps
// per group.
class widthStore {
 public:
  explicit widthStore(CIDWidths& out) : out_(out) {}

  // Every Add made through Fill covers only unset codes, so the count is the number of distinct
  // codes and reaching 65536 means nothing more can be stored.
  bool Full() const { return out_.Count() >= kCodeCount; }
  // The only interval that can hold the code is the last one starting at or before it, which is
  // the one just before upper_bound.
  bool IsSet(std::uint32_t code) const {
    auto it = covered_.upper_bound(code);
    if (it == covered_.begin()) return false;
    return code <= std::prev(it)->second;
  }
  // Every unset code of lo..hi (hi < 65536) gets w.
  void Fill(std::uint32_t lo, std::uint32_t hi, double w) {
    // Writes w into the gaps between the covered intervals and replaces all intervals met by one.
    // With 10..12 and 20..25 covered, Fill(5, 22, w) adds 5..9 and 13..19, then records 5..25.
    auto it = covered_.upper_bound(lo);
    // The preceding interval may overlap lo or end right before it; starting from it keeps
    // neighbours merged and moves cur past codes already set.
    if (it != covered_.begin() && std::prev(it)->second + 1 >= lo) --it;
    std::uint32_t cur = lo;
    std::uint32_t first = lo;
    std::uint32_t last = hi;
    // The + 1 also takes in an interval that merely touches hi. hi stays below 65536, so the sum
    // cannot overflow.
    while (it != covered_.end() && it->first <= hi + 1) {
      if (it->first > cur) out_.Add(static_cast<te::CharCode>(cur), static_cast<te::CharCode>(it->first - 1), w);
      // cur is the lowest code not yet handled; it may pass hi when an interval reaches further,
      // and then the final Add is skipped.
      cur = std::max(cur, it->second + 1);
      first = std::min(first, it->first);
      last = std::max(last, it->second);
      it = covered_.erase(it);
    }
    if (cur <= hi) out_.Add(static_cast<te::CharCode>(cur), static_cast<te::CharCode>(hi), w);
    covered_.emplace(first, last);
  }

 private:
  CIDWidths& out_;
  // The intervals neither overlap nor touch, because Fill merges both cases; IsSet and the step
  // back in Fill depend on this.
  std::map<std::uint32_t, std::uint32_t> covered_;  // first -> last
};

// Stores one group without touching codes set by groups that come later in the array. Codes
// outside 0..65535 wrap, so a list starting at 65535 with widths 500 and 600 sets code 65535 to
// 500 and code 0 to 600.
void storeGroup(const wGroup& g, widthStore& store) {
  if (!g.range) {
    const std::size_t count = g.widths.size();
    // Only the last 65536 widths can survive their own later ones.
    const std::size_t from = count > kCodeCount ? count - kCodeCount : 0;
    // Walking backwards lets the later width win when a long list wraps onto its own codes. The
    // addition below is done unsigned because first + k could overflow a signed value.
    for (std::size_t k = count; k-- > from;) {
      std::uint32_t code = lowBits(static_cast<std::int64_t>(static_cast<std::uint64_t>(g.first) + k));
      if (!store.IsSet(code)) store.Fill(code, code, g.widths[k]);
    }
    return;
  }
  // A reversed range holds no codes and is skipped without a diagnostic.
  if (g.last < g.first) return;
  std::int64_t span = 0;  // count - 1
  // A subtraction that overflows also means a range wider than the code space, so both conditions
  // fill every code still unset.
  if (__builtin_sub_overflow(g.last, g.first, &span) || span >= static_cast<std::int64_t>(kCodeCount - 1)) {
    store.Fill(0, kCodeCount - 1, g.width);
    return;
  }
  const std::uint32_t lo = lowBits(g.first);
  // hi may exceed 65535, and the range then splits in two. For 65530..65540, span is 10 and hi is
  // 65540, giving 65530..65535 and 0..4. The parts cannot overlap, since span is below 65535 here.
  const std::uint32_t hi = lo + static_cast<std::uint32_t>(span);
  if (hi < kCodeCount) {
    store.Fill(lo, hi, g.width);
  } else {
    store.Fill(lo, kCodeCount - 1, g.width);
    store.Fill(0, hi - kCodeCount, g.width);
  }
}

// When a descendant's ToUnicode CMap bears one of these names, newType0FontFromDict decodes text
// through that CMap.
constexpr std::string_view kUcs2CMaps[] = {"Adobe-CNS1-UCS2", "Adobe-GB1-UCS2", "Adobe-Japan1-UCS2",
                                           "Adobe-Korea1-UCS2", "Adobe-KR-UCS2"};

bool isUcs2CMap(std::string_view name) {
  return std::find(std::begin(kUcs2CMaps), std::end(kUcs2CMaps), name) != std::end(kUcs2CMaps);
}

// The shared steps of both CID kinds.
common::Status readCIDFont(pdfCIDFont& font, core::PdfObjectDictionary* dict, const fontCommon& fields,
                           std::string_view subtype) {
  // The subtype is checked before anything is stored, so a dictionary of the other CID kind is
  // refused with a range error.
  if (fields.subtype != subtype) return common::Error(core::errRangeCheck);
  font.common = fields;
  font.CIDSystemInfo = core::As<core::PdfObjectDictionary>(core::TraceToDirectObject(dict->Get("CIDSystemInfo")));
  if (font.CIDSystemInfo == nullptr) return common::Error(errRequiredAttributeMissing);
  font.DW = dict->Get("DW");
  font.W = dict->Get("W");
  font.DW2 = dict->Get("DW2");
  font.W2 = dict->Get("W2");
  // DW by reference counts too: producers write it so.
  if (std::optional<double> dw = tracedNumber(font.DW)) font.defaultWidth = *dw;
  CIDWidthsRead widths = parseCIDWidths(font.W);
  // A defect in W does not fail the font: the groups before it still supply widths, and other
  // codes fall back to defaultWidth.
  if (!widths.defect.empty()) debugLine(fields, widths.defect);
  font.codeWidths = std::move(widths.widths);
  return common::Ok();
}

// The Encoding of a Type0 font as a CMap: a predefined name other than
// Identity-H/V, or an embedded stream. Unusable ones give nothing.
cmap::CMapPtr encodingCMapOf(core::PdfObject* enc, const fontCommon& fields) {
  if (auto* name = core::As<core::PdfObjectName>(enc)) {
    std::string text(name->Text());
    // The predefined CMap is looked up with forward slashes, whichever slash the name was written
    // with.
    std::replace(text.begin(), text.end(), '\\', '/');
    if (!cmap::IsPredefinedCMap(text)) return nullptr;
    auto cm = cmap::LoadPredefinedCMap(text);
    if (!cm.ok()) {
      debugLine(fields, "Encoding CMap not loaded: " + cm.error().Text());
      return nullptr;
    }
    return *cm;
  }
  // A null Encoding, or one that is neither a name nor a stream, ends here with no CMap; codeToCID
  // then uses codes as CIDs.
  auto* stream = core::As<core::PdfObjectStream>(enc);
  if (stream == nullptr) return nullptr;
  auto data = core::DecodeStream(*stream);
  if (!data.ok()) {
    debugLine(fields, "embedded Encoding CMap ignored: " + data.error().Text());
    return nullptr;
  }
  auto cm = cmap::LoadEmbeddedCMap(*data);
  if (!cm.ok()) {
    debugLine(fields, "embedded Encoding CMap ignored: " + cm.error().Text());
    return nullptr;
  }
  return *cm;
}

// The characters a CIDFontType2 descendant's embedded TrueType program
// gives its glyphs through a Unicode cmap subtable; nothing without one.
std::shared_ptr<const pdfFontType0::glyphCharacters> embeddedCharactersOf(const PdfFont& descendant) {
  const auto* cid = dynamic_cast<const pdfCIDFontType2*>(descendant.context());
  if (cid == nullptr || cid->common.fontDescriptor == nullptr) return nullptr;
  const auto& program = cid->common.fontDescriptor->fontFile2;
  if (program == nullptr || !program->Chars) return nullptr;
  auto out = std::make_shared<pdfFontType0::glyphCharacters>();
  for (const auto& [rune, glyph] : *program->Chars) {
    // Glyph 0 is the missing-glyph shape and stands for no particular character, so mapping it
    // back would give false text.
    if (glyph.source == internal::fonts::CmapSource::MacRoman || glyph.gid == 0) continue;
    auto [it, added] = out->runes.emplace(glyph.gid, rune);
    // Several characters can share a glyph; the lowest code point wins, whatever the iteration
    // order. A glyph reached from U+0020 and U+00A0 reads as U+0020.
    if (!added && rune < it->second) it->second = rune;
  }
  if (out->runes.empty()) return nullptr;
  // A CIDToGIDMap stream holds the glyph of each CID in two bytes.
  if (auto* stream = core::As<core::PdfObjectStream>(core::TraceToDirectObject(cid->CIDToGIDMap))) {
    auto data = core::DecodeStream(*stream);
    if (!data.ok()) {
      debugLine(cid->common, "CIDToGIDMap not decoded: " + data.error().Text());
      // With an unreadable map the glyph of a CID is unknown, so the characters are dropped rather
      // than matched to wrong glyphs.
      return nullptr;
    }
    std::string_view bytes(*data);
    // An odd trailing byte is ignored, and entries past CID 65535 are cut off.
    std::size_t count = std::min<std::size_t>(bytes.size() / 2, 0x10000);
    out->cidToGID.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // The high byte comes first: 0x01 0x02 is glyph 258. The casts to unsigned keep bytes above
      // 0x7F from being sign-extended.
      out->cidToGID[i] = static_cast<te::GID>(static_cast<std::uint8_t>(bytes[2 * i]) << 8 |
                                              static_cast<std::uint8_t>(bytes[2 * i + 1]));
    }
  }
  return out;
}

}  // namespace

CIDWidthsRead parseCIDWidths(core::PdfObject* w) {
  CIDWidthsRead out;
  auto* arr = core::As<core::PdfObjectArray>(core::TraceToDirectObject(w));
  if (arr == nullptr) return out;
  std::vector<wGroup> groups = splitWGroups(arr, out.defect);
  if (groups.empty()) return out;
  widthStore store(out.widths);
  // Going from the last group to the first makes later entries override earlier ones, as each code
  // is stored once. The loop ends early when every code has a width.
  for (std::size_t k = groups.size(); k-- > 0 && !store.Full();) storeGroup(groups[k], store);
  // Must follow the last Add, since Find does a binary search over sorted runs.
  out.widths.Finish();
  return out;
}

// The range must hold only codes not added before, or count_ would count them twice. Only the most
// recent run is tried for merging, at either end; the second case serves lists, which storeGroup
// walks downwards.
void CIDWidths::Add(te::CharCode first, te::CharCode last, double width) {
  count_ += static_cast<std::size_t>(last - first) + 1;
  if (!runs_.empty()) {
    Run& r = runs_.back();
    if (r.width == width && r.last + 1 == first) {
      r.last = last;
      return;
    }
    if (r.width == width && last + 1 == r.first) {
      r.first = first;
      return;
    }
  }
  runs_.push_back(Run{first, last, width});
}

void CIDWidths::Finish() {
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (kept > 0 && runs_[kept - 1].width == runs_[i].width && runs_[kept - 1].last + 1 == runs_[i].first) {
      runs_[kept - 1].last = runs_[i].last;
    } else {
      runs_[kept++] = runs_[i];
    }
  }
  runs_.resize(kept);
  runs_.shrink_to_fit();
}

const double* CIDWidths::Find(std::uint32_t cid) const {
  if (cid >= kCodeCount) return nullptr;
  auto it =
      std::upper_bound(runs_.begin(), runs_.end(), cid, [](std::uint32_t c, const Run& r) { return c < r.first; });
  if (it == runs_.begin()) return nullptr;
  --it;
  return cid <= it->last ? &it->width : nullptr;
}

const double* pdfCIDFont::widthOf(std::uint32_t cid) const { return codeWidths.Find(cid); }

// A CID missing from W gets the default width, so this lookup reports success for any CID.
MetricsResult pdfCIDFontType0::GetCharMetrics(std::uint32_t cid) const {
  const double* w = widthOf(cid);
  return {CharMetrics{w != nullptr ? *w : defaultWidth, 0}, true};
}

MetricsResult pdfCIDFontType0::GetRuneMetrics(te::Rune) const { return {CharMetrics{defaultWidth, 0}, true}; }

MetricsResult pdfCIDFontType2::GetCharMetrics(std::uint32_t cid) const {
  const double* w = widthOf(cid);
  // Only the default is cut to a whole number (500.7 becomes 500); widths from W keep their
  // fraction.
  return {CharMetrics{w != nullptr ? *w : std::trunc(defaultWidth), 0}, true};
}

// The rune plays no part in the result. Only an integer DW, direct or referenced, gives a width; a
// real or absent one gives an empty result, unlike GetCharMetrics, which falls back to
// defaultWidth.
MetricsResult pdfCIDFontType2::GetRuneMetrics(te::Rune) const {
  if (auto* dw = core::As<core::PdfObjectInteger>(core::TraceToDirectObject(DW))) {
    return {CharMetrics{static_cast<double>(dw->Value()), 0}, true};
  }
  return {};
}

MetricsResult pdfFontType0::GetRuneMetrics(te::Rune r) const { return DescendantFont.GetRuneMetrics(r); }

// Finds text by going from code to CID, to glyph, to character. An empty result means that some
// step had no entry.
te::RuneResult pdfFontType0::embeddedRune(std::uint32_t code) const {
  // The table is built on first use, and the separate flag also remembers a null outcome, so a
  // font without usable characters is not decoded again for each code. This const method changes
  // members without locking, so one font must stay on one thread.
  if (!embeddedCharactersRead_) {
    embeddedCharacters_ = embeddedCharactersOf(DescendantFont);
    embeddedCharactersRead_ = true;
  }
  if (embeddedCharacters_ == nullptr) return {};
  std::uint32_t gid = codeToCID(code);
  const std::vector<te::GID>& map = embeddedCharacters_->cidToGID;
  if (!map.empty()) {
    // A CID beyond the end of the map has no glyph; it is not treated as its own glyph number.
    if (gid >= map.size()) return {};
    gid = map[gid];
  }
  // Without a map, gid may still be a full 32-bit code, which the cast below could shorten into an
  // unrelated glyph number.
  if (gid > 0xFFFF) return {};
  auto it = embeddedCharacters_->runes.find(static_cast<te::GID>(gid));
  if (it == embeddedCharacters_->runes.end()) return {};
  return {it->second, true};
}

// A code the CMap lacks, or any code when there is no CMap as with Identity-H, is its own CID.
std::uint32_t pdfFontType0::codeToCID(std::uint32_t code) const {
  if (encodingCMap != nullptr) {
    cmap::Lookup<cmap::CharCode> cid = encodingCMap->CharcodeToCID(code);
    if (cid.found) return cid.value;
  }
  return code;
}

MetricsResult pdfFontType0::GetCharMetrics(std::uint32_t code) const {
  return DescendantFont.GetCharMetrics(codeToCID(code));
}

// The Type0 font's own descriptor has precedence over the descendant's.
const PdfFontDescriptor* pdfFontType0::getFontDescriptor() const {
  if (common.fontDescriptor) return common.fontDescriptor.get();
  return DescendantFont.FontDescriptor();
}

// codes is replaced only on success; on false it keeps its old content and the caller has to split
// the bytes another way.
bool pdfFontType0::bytesToCharcodes(std::string_view data, std::vector<std::uint32_t>& codes,
                                    std::vector<std::uint8_t>* lengths) const {
  if (encodingCMap == nullptr) return false;
  auto [split, ok] = encodingCMap->BytesToCharcodes(data, lengths);
  if (!ok) return false;
  codes.assign(split.begin(), split.end());
  return true;
}

common::Result<std::shared_ptr<pdfCIDFontType0>> newCIDFontType0FromDict(core::PdfObjectDictionary* dict,
                                                                         const fontCommon& fields) {
  auto font = std::make_shared<pdfCIDFontType0>();
  TRY(readCIDFont(*font, dict, fields, "CIDFontType0"));
  return font;
}

common::Result<std::shared_ptr<pdfCIDFontType2>> newCIDFontType2FromDict(core::PdfObjectDictionary* dict,
                                                                         const fontCommon& fields) {
  auto font = std::make_shared<pdfCIDFontType2>();
  TRY(readCIDFont(*font, dict, fields, "CIDFontType2"));
  font->CIDToGIDMap = dict->Get("CIDToGIDMap");
  return font;
}

common::Result<std::shared_ptr<pdfFontType0>> newType0FontFromDict(core::PdfObjectDictionary* dict,
                                                                   const fontCommon& fields) {
  auto* descendants = core::As<core::PdfObjectArray>(core::TraceToDirectObject(dict->Get("DescendantFonts")));
  // Exactly one descendant is accepted; an empty or longer array is a range error.
  if (descendants == nullptr || descendants->Len() != 1) return common::Error(core::errRangeCheck);
  // Passing false asks for a descendant that is not itself a Type0 font, which keeps fonts that
  // refer to each other from nesting without end.
  PdfFontLoad descendant = newPdfFontFromObject(descendants->Get(0), false);
  if (!descendant.ok()) return *descendant.err;

  auto font = std::make_shared<pdfFontType0>();
  font->common = fields;
  font->DescendantFont = descendant.font;

  core::PdfObject* enc = core::TraceToDirectObject(dict->Get("Encoding"));
  std::string encName;
  if (auto* name = core::As<core::PdfObjectName>(enc)) encName = std::string(name->Text());
  // The identity names get an encoder and leave encodingCMap null; anything else is tried as a
  // CMap, and encoder stays unset unless the step below provides one.
  if (encName == "Identity-H" || encName == "Identity-V") {
    font->encoder = te::NewIdentityTextEncoder(encName);
  } else {
    font->encodingCMap = encodingCMapOf(enc, fields);
  }
  const fontCommon* sub = font->DescendantFont.baseFields();
  // This comes after the Encoding step because it needs encodingCMap and replaces an identity
  // encoder set there. The new encoder receives both maps: the font's encoding CMap, which may be
  // null, and the descendant's UCS2 map.
  if (sub != nullptr && sub->toUnicodeCMap != nullptr && isUcs2CMap(sub->toUnicodeCMap->Name())) {
    font->encoder = std::make_shared<const te::CMapEncoder>(encName, font->encodingCMap, sub->toUnicodeCMap);
  }
  return font;
}

}  // namespace paglex::model
