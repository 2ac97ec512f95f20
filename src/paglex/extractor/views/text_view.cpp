// The text view: the page's paragraphs written out as its text.
#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// Lines as their text, joins as they are.
class textWriter : public joinedPieces {
 public:
  explicit textWriter(std::string& out) : out_(out) {}

  void line(const textLine& line, bool hyphenJoined) override {
    std::string text = line.text();
    if (hyphenJoined) text.resize(text.size() - lastCodePointLength(text));
    out_ += text;
  }
  void join(std::string_view text) override { out_ += text; }

 private:
  std::string& out_;
};

}  // namespace

void writeText(std::string& out, const paraList& paras) {
  textWriter writer(out);
  joinParagraphs(writer, paras);
}

std::string text(const textPara& para) {
  std::string out;
  textWriter writer(out);
  joinParagraph(writer, para);
  return out;
}

std::string String(const textPara& para) {
  std::string s;
  if (para.table != nullptr) s = formatText("[%dx%d] ", para.table->w, para.table->h);
  std::string t = text(para);
  if (t.size() > 50) t.resize(50);
  return s + formatText("{%6.2f %6.2f %6.2f %6.2f} %d lines \"%s\"", para.Llx, para.Lly, para.Urx, para.Ury,
                        static_cast<int>(para.lines.size()), t.c_str());
}

}  // namespace paglex::extractor
