// A document's open line-end hyphens, settled by all its pages' words.
#include "paglex/extractor/views/document_hyphens.h"

#include "common/limits.h"
#include "paglex/extractor/layout/hyphen_join.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// A hyphenated word longer than this (in bytes, both sides) is no word a
// typesetter broke (a run of glyphs with no space, a hash): its page's
// verdict stands. Larger keeps more bytes a hyphen for nothing; a German
// compound of 60 letters in UTF-8 needs 120.
constexpr std::size_t kMaxOpenHyphenBytes = 160;

}  // namespace

void documentHyphens::addWords(const paraList& paras) {
  for (const textPara* p : paras) paglex::extractor::addWords(spellings_, *p);
}

void documentHyphens::writePage(std::string& out, const paraList& paras, const wordSpellings& spellings) {
  open_.resize(placed_);
  std::vector<openHyphenAt> open;
  const std::size_t start = out.size();
  writeText(out, paras, spellings, &open);
  for (const openHyphenAt& h : open) {
    if (open_.size() >= common::limits::kMaxOpenHyphens) break;
    if (h.end->text.size() + h.start->text.size() > kMaxOpenHyphenBytes) continue;
    open_.push_back(openHyphen{h.at - start, h.end->text, h.start->text, h.kept});
  }
}

void documentHyphens::placePage(std::size_t at) {
  for (; placed_ < open_.size(); ++placed_) open_[placed_].at += at;
}

void documentHyphens::settle(std::string& text) const {
  std::string settled;
  std::size_t copied = 0;  // bytes of `text` copied to `settled`
  bool edited = false;
  for (std::size_t i = 0; i < placed_; ++i) {
    const openHyphen& h = open_[i];
    const bool stays = hyphenStays(h.before, h.after, spellings_).stays;
    const std::size_t hyphenBytes = lastCodePointLength(h.before);
    // Each hyphen stands at or past the one before, inside the text.
    if (stays == h.kept || h.at < copied || h.at + (h.kept ? hyphenBytes : 0) > text.size()) continue;
    if (!edited) settled.reserve(text.size() + 1);
    edited = true;
    settled.append(text, copied, h.at - copied);
    copied = h.at;
    if (h.kept) {
      copied += hyphenBytes;
    } else {
      settled.append(h.before, h.before.size() - hyphenBytes, hyphenBytes);
    }
  }
  if (!edited) return;
  settled.append(text, copied, std::string::npos);
  text = std::move(settled);
}

}  // namespace paglex::extractor
