#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

class textWriter : public joinedPieces {
 public:
  explicit textWriter(std::string& out, std::vector<openHyphenAt>* open = nullptr) : out_(out), open_(open) {}

  void line(const textLine& line, std::size_t without, bool dropHyphen) override {
    std::string text = without == kNone ? line.text() : line.text(without);
    if (dropHyphen) text.resize(text.size() - lastCodePointLength(text));
    out_ += text;
  }
  void linePart(const textLine& line, std::size_t without, std::size_t from, std::size_t to,
                bool dropHyphen) override {
    bool written = false;
    for (std::size_t i = from; i < to && i < line.words.size(); ++i) {
      if (i == without) continue;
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
    const std::size_t at = kept ? out_.size() - lastCodePointLength(end.text) : out_.size();
    open_->push_back(openHyphenAt{at, &end, &start, kept});
  }

 private:
  std::string& out_;
  std::vector<openHyphenAt>* open_;
};

}  // namespace

void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings) {
  textWriter writer(out);
  joinParagraphs(writer, paras, spellings);
}

void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings,
               std::vector<openHyphenAt>& open) {
  textWriter writer(out, &open);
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
