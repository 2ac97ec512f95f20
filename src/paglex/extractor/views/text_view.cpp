/*
 * Writes paragraphs as plain text by letting the walk of joins.h drive a textWriter, which appends
 * each piece to the caller's string. Only the end of that string is ever cut back, to take off a
 * hyphen or to replace a line by its reordered text. Hyphens left open are noted on the way as
 * byte positions in the same string.
 */
#include <cstring>

#include "paglex/extractor/layout/bidi_order.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// Does `text` hold a byte past ASCII? Only such a byte starts right-to-left
// text; most lines are passed at a glance (a loop the compiler widens).
bool pastAscii(std::string_view text) {
  // Or-ing gathers the top bits of all bytes: 0x41 | 0xD7 gives 0xD7, which is past 0x7F.
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any >= 0x80;
}

class textWriter : public joinedPieces {
 public:
  explicit textWriter(std::string& out, std::vector<openHyphenAt>* open = nullptr) : out_(out), open_(open) {}

  // Written in place, as textLine::text spaces the words: a line holding
  // right-to-left text is written again in its reading order.
  void line(const textLine& line, std::size_t without, bool dropHyphen) override {
    const std::size_t start = out_.size();
    // With word 0 left out, word 1 comes first and loses its space: "tion of it" becomes "of it".
    // The sizing and the copying loop must both ask this, or the copy would not fit the bytes set
    // aside.
    const auto spaced = [&](std::size_t i) { return line.words[i]->spaceBefore && !(without == 0 && i == 1); };
    // Sized once, then copied word by word.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < line.words.size(); ++i) {
      if (i != without) bytes += line.words[i]->text.size() + (spaced(i) ? 1 : 0);
    }
    out_.resize(start + bytes);
    char* at = out_.data() + start;
    for (std::size_t i = 0; i < line.words.size(); ++i) {
      if (i == without) continue;
      if (spaced(i)) *at++ = ' ';
      const std::string& text = line.words[i]->text;
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    }
    if (without == kNone && pastAscii(std::string_view(out_).substr(start)) &&
        holdsRightToLeft(std::string_view(out_).substr(start))) {
      // The plain copy goes first, so that the reordered line replaces it.
      out_.resize(start);
      out_ += line.text();
    }
    // Looks no further back than `start`, so a line that wrote nothing takes no byte from the text
    // before it.
    if (dropHyphen && out_.size() > start) {
      out_.resize(out_.size() - lastCodePointLength(std::string_view(out_).substr(start)));
    }
  }
  void linePart(const textLine& line, std::size_t without, std::size_t from, std::size_t to,
                bool dropHyphen) override {
    bool written = false;
    for (std::size_t i = from; i < to && i < line.words.size(); ++i) {
      if (i == without) continue;
      // The first word written gets no space, since what parts it from the text before is the
      // walk's join.
      if (written && line.words[i]->spaceBefore) out_ += ' ';
      out_ += line.words[i]->text;
      written = true;
    }
    if (dropHyphen && written) out_.resize(out_.size() - lastCodePointLength(out_));
  }
  void word(const textWord& word) override { out_ += word.text; }
  void join(std::string_view text) override { out_ += text; }
  void openHyphen(const textWord& end, const textWord& start, bool kept) override {
    if (open_ == nullptr) return;
    // A kept hyphen is already the last code point written, a dropped one would stand at the end:
    // "well-" and "well" both give 4. This holds only until the next piece is written.
    const std::size_t at = kept ? out_.size() - lastCodePointLength(end.text) : out_.size();
    open_->push_back(openHyphenAt{at, &end, &start, kept});
  }

 private:
  std::string& out_;
  std::vector<openHyphenAt>* open_;
};

}  // namespace

// Appends to `out`, so positions in `open` also count the text that was there before.
void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings,
               std::vector<openHyphenAt>* open) {
  textWriter writer(out, open);
  joinParagraphs(writer, paras, spellings);
}

void writeText(std::string& out, const paraList& paras) { writeText(out, paras, spellingsOf(paras)); }

std::string text(const textPara& para, const wordSpellings& spellings) {
  std::string out;
  textWriter writer(out);
  joinParagraph(writer, para, spellings);
  return out;
}

std::string text(const textPara& para) {
  const textPara* const one[] = {&para};
  return text(para, spellingsOf(one));
}

}  // namespace paglex::extractor
