#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

class textWriter : public joinedPieces {
 public:
  explicit textWriter(std::string& out) : out_(out) {}

  void line(const textLine& line, std::size_t without, bool dropHyphen) override {
    std::string text = without == kNone ? line.text() : line.text(without);
    if (dropHyphen) text.resize(text.size() - lastCodePointLength(text));
    out_ += text;
  }
  void word(const textWord& word) override { out_ += word.text; }
  void join(std::string_view text) override { out_ += text; }

 private:
  std::string& out_;
};

}  // namespace

void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings) {
  textWriter writer(out);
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
