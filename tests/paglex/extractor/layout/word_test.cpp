// Marks grouped into words: the gap and depth tests, white space and the
// folding of spacing accents.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <functional>

#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::markPage;

// The text is streamed into the assertions below, and gtest evaluates a streamed message only when
// its assertion fails, so passing cases never build it.
std::string describe(const std::vector<textWord*>& words) {
  std::string s;
  for (const textWord* w : words) s += "\n  " + w->String();
  return s;
}

// One row of the table: write draws marks onto a fresh page in the order they are to be grouped,
// and want lists the texts of the resulting words in order. An empty want means that no word may
// come out.
struct wordCase {
  const char* name;
  std::function<void(markPage&)> write;
  std::vector<std::string> want;
};

TEST(Words, GapDepthAndSpaceTable) {
  // Font size 100, letters 50 wide: gaps and depths in hundredths of fs.
  const std::vector<wordCase> cases = {
      {"no marks", [](markPage&) {}, {}},
      {"only white space", [](markPage& p) { p.write(" \t\u00a0\u3000", 0, 500, 100, 50); }, {}},
      {"gap 0.11 joins", [](markPage& p) { p.write("AB", 0, 500, 100, 50, 11); }, {"AB"}},
      {"gap 0.12 splits", [](markPage& p) { p.write("AB", 0, 500, 100, 50, 12); }, {"A", "B"}},
      {"overlap 0.19 joins", [](markPage& p) { p.write("AB", 0, 500, 100, 50, -19); }, {"AB"}},
      {"overlap 0.20 splits", [](markPage& p) { p.write("AB", 0, 500, 100, 50, -20); }, {"A", "B"}},
      {"depth 0.04 apart joins",
       [](markPage& p) {
         // Baselines 500 and 496 at font size 100 differ by 4/100 = 0.04. The boxes meet at x 50,
         // so the gap is 0 and depth alone decides.
         p.write("A", 0, 500, 100, 50);
         p.write("B", 50, 496, 100, 50);
       },
       {"AB"}},
      {"depth 0.05 apart splits",
       [](markPage& p) {
         // Here 5/100 = 0.05, the first of the two depths that splits, again with a gap of 0.
         p.write("A", 0, 500, 100, 50);
         p.write("B", 50, 495, 100, 50);
       },
       {"A", "B"}},
      {"a space mark ends the word and belongs to none",
       [](markPage& p) { p.write("A B", 0, 500, 100, 50); },
       {"A", "B"}},
      {"font size 0 never joins",
       [](markPage& p) {
         // A, B and C touch end to end on one baseline, so neither gap nor depth parts them; only
         // the zero font size does.
         p.write("AB", 0, 500, 0, 50);
         p.write("C", 100, 500, 0, 50);
       },
       {"A", "B", "C"}},
      {"an empty mark ends the word", [](markPage& p) {
         p.write("A", 0, 500, 100, 50);
         // The mark has no width and sits exactly where A ends and B starts, so without it the two
         // would join at gap 0.
         p.add("", 50, 500, 50, 600, 100);
         p.write("B", 50, 500, 100, 50);
       },
       {"A", "B"}},
      {"an empty mark of a replacement-text span is part of its word",
       [](markPage& p) {
         // The empty mark spans x 50 to 100. Were it skipped, the gap from "Hi" to "s" would be
         // 50/100 = 0.5 and split the word; it has to carry the word's end to 100.
         p.add("Hi", 0, 500, 50, 600, 100)->inSpan = true;
         p.add("", 50, 500, 100, 600, 100)->inSpan = true;
         p.write("s", 100, 500, 100, 50);
         // This one starts 1.5 font sizes after "s" ends at 150, and still no extra word with
         // empty text may appear.
         p.add("", 300, 500, 350, 600, 100)->inSpan = true;
       },
       {"His"}},
      {"a span's space still ends the word",
       [](markPage& p) {
         p.write("A", 0, 500, 100, 50);
         p.add(" ", 50, 500, 100, 600, 100)->inSpan = true;
         p.write("B", 100, 500, 100, 50);
       },
       {"A", "B"}},
  };
  for (const wordCase& c : cases) {
    // Page and arena are new for each case, so no marks or words carry over. The words are held by
    // plain pointers and nothing here frees them, so keep the arena in scope while they are read.
    markPage page;
    c.write(page);
    layoutArena arena;
    std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
    std::vector<std::string> got;
    for (const textWord* w : words) got.push_back(w->text);
    EXPECT_EQ(got, c.want) << c.name << describe(words);
  }
}

TEST(Words, BoxSizeAndDepth) {
  markPage page;
  page.write("Ab", 10, 500, 12, 6);
  // The baseline is 0.1 lower, well within the depth limit. The word takes the lowest bottom
  // (499.9), the highest top (500 + 12 = 512) and the largest font size (12, not 10.5); its depth
  // is the page top 1000 less 499.9.
  page.add("c", 22, 499.9, 28, 510, 10.5);
  layoutArena arena;
  std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
  ASSERT_EQ(words.size(), 1u);
  const textWord& w = *words[0];
  EXPECT_EQ(w.text, "Abc");
  EXPECT_EQ(w.bbox(), (PdfRectangle{10, 499.9, 28, 512}));
  EXPECT_EQ(w.fontsize, 12);
  EXPECT_DOUBLE_EQ(w.depth, 500.1);
  EXPECT_EQ(w.marks.size(), 3u);
  EXPECT_FALSE(w.spaceBefore);
}

TEST(Words, DiacriticFolding) {
  // Each case must give exactly one word. The field marks counts what is left in it after folding,
  // so a folded accent is not counted, and box shows whether the accent's own extent was kept.
  struct accentCase {
    const char* name;
    std::function<void(markPage&)> write;
    std::string text;
    std::size_t marks;
    PdfRectangle box;
  };
  const std::vector<accentCase> cases = {
      {"accent after its letter",
       [](markPage& p) {
         p.write("e", 0, 500, 10, 6);
         // Both centres are at x 3, so the accent folds. Its top at 513 does not raise the box,
         // which stays at 510.
         p.add("\u00b4", 0, 503, 6, 513, 10);
       },
       "\u00e9", 1, {0, 500, 6, 510}},
      {"accent before its letter: the box keeps it",
       [](markPage& p) {
         // The word starts with the accent's mark, so the top of 513 is already in the box when
         // the letter absorbs it.
         p.add("\u00b4", 0, 503, 6, 513, 10);
         p.write("e", 0, 500, 10, 6);
       },
       "\u00e9", 1, {0, 500, 6, 513}},
      {"accent beside its letter is a mark of its own",
       [](markPage& p) {
         p.write("e", 0, 500, 10, 6);
         p.add("\u00b4", 6, 500, 12, 510, 10);  // centres a full width apart
       },
       "e\u00b4", 2, {0, 500, 12, 510}},
      {"two accents in a row stay marks; a letter under the second takes it",
       [](markPage& p) {
         p.add("\u00b4", 0, 503, 6, 513, 10);
         p.add("\u00a8", 6, 503, 12, 513, 10);
         // The letter's centre is x 9, that of the second accent; the first is centred at 3 and
         // stays a mark.
         p.write("e", 6, 500, 10, 6);
       },
       "\u00b4\u00eb", 2, {0, 500, 12, 513}},
      {"a second accent over a folded letter folds too",
       [](markPage& p) {
         p.write("a", 0, 500, 10, 6);
         p.add("\u00a8", 0, 503, 6, 513, 10);
         // Unicode has no single character for a with diaeresis and acute, so the acute stays as a
         // combining character after the composed letter.
         p.add("\u00b4", 0, 503, 6, 513, 10);
       },
       "\u00e4\u0301", 1, {0, 500, 6, 510}},
      {"a grave over o then more letters",
       [](markPage& p) {
         p.write("o", 0, 500, 10, 6);
         p.add("`", 1, 504, 5, 512, 10);
         p.write("k", 6, 500, 10, 6);
       },
       "\u00f2k", 2, {0, 500, 12, 510}},
      {"NFKC also folds compatibility forms of the base",
       [](markPage& p) {
         p.write("\ufb01", 0, 500, 10, 6);  // the fi ligature
         // Normalising splits the ligature into f and i, and the circumflex composes with the i
         // that precedes it. Two letters come out, still held by one mark.
         p.add("\u02c6", 0, 503, 6, 513, 10);
       },
       "f\u00ee", 1, {0, 500, 6, 510}},
  };
  for (const accentCase& c : cases) {
    markPage page;
    c.write(page);
    layoutArena arena;
    std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
    // An assertion rather than an expectation, because words[0] is read next; a failure also skips
    // the remaining cases.
    ASSERT_EQ(words.size(), 1u) << c.name << describe(words);
    EXPECT_EQ(words[0]->text, c.text) << c.name;
    EXPECT_EQ(words[0]->marks.size(), c.marks) << c.name;
    EXPECT_EQ(words[0]->bbox(), c.box) << c.name << describe(words);
  }
  // The fold changes the page's own mark.
  markPage page;
  page.write("e", 0, 500, 10, 6);
  page.add("\u00b4", 0, 503, 6, 513, 10);
  layoutArena arena;
  groupMarksIntoWords(arena, page.marks(), kPage);
  // The letter's mark is rewritten in place, while the accent's mark keeps its text and stays on
  // the page. Code that reads the page's marks after grouping therefore sees the composed letter
  // and the accent.
  EXPECT_EQ(page.marks()[0]->text, "\u00e9");
  EXPECT_EQ(page.marks()[1]->text, "\u00b4");
}

TEST(TextProperties, TablesMatchICU) {
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    // Asserting stops at the first mismatch instead of reporting up to a million. The reference is
    // the linked ICU's Unicode data, so an ICU whose properties differ fails here.
    ASSERT_EQ(isWhiteSpace(static_cast<char32_t>(cp)), u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE) != 0) << cp;
    ASSERT_EQ(isHyphen(static_cast<char32_t>(cp)), u_hasBinaryProperty(cp, UCHAR_HYPHEN) != 0) << cp;
  }
  // Empty text counts as all space, having no character that is not; a byte that is invalid UTF-8
  // counts as not space.
  EXPECT_TRUE(isAllSpace(""));
  EXPECT_TRUE(isAllSpace(" \u2028\u00a0"));
  EXPECT_FALSE(isAllSpace(" \u200b"));  // zero width space is not white space
  EXPECT_FALSE(isAllSpace("\xff"));
}

TEST(TextProperties, DiacriticTable) {
  // All 40 entries map a spacing mark to a combining one (General Category Mn).
  int count = 0;
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    std::string_view combining = combiningFor(cp);
    if (combining.empty()) continue;
    ++count;
    std::size_t pos = 0;
    char32_t c = common::NextUtf8(combining, pos);
    // Decoding one character must use up the whole string, which proves that each entry maps to
    // exactly one code point.
    EXPECT_EQ(pos, combining.size());
    EXPECT_EQ(u_charType(static_cast<UChar32>(c)), U_NON_SPACING_MARK) << std::hex << static_cast<unsigned>(cp);
  }
  // Adding or removing a table entry below U+10000 means changing this number too.
  EXPECT_EQ(count, 40);
  EXPECT_EQ(diacriticOf("\u00b4"), "\u0301");
  EXPECT_EQ(diacriticOf("_"), "\u0332");
  // Only text that is a single spacing mark has a diacritic; two in a row give an empty result, as
  // a letter or empty text does.
  EXPECT_EQ(diacriticOf("\u00b4\u00b4"), "");
  EXPECT_EQ(diacriticOf("e"), "");
  EXPECT_EQ(diacriticOf(""), "");
}

TEST(Words, SectionNumbers) {
  // A section's number against the figures and list numbers that look
  // like one.
  const struct {
    // The accepted texts have two or more parts between single dots, with nothing before or after,
    // and may start with one capital letter. Shape is not enough: 1234.5 is refused for its long
    // first part, and AB.1 for its two letters.
    const char* text;
    bool section;
  } cases[] = {
      {"5.2", true},   {"2.12", true}, {"5.1.2", true},  {"A.1", true},   {"A.1.3", true},
      {"5", false},    {"5.", false},  {"5.2.", false},  {".5", false},   {"5..2", false},
      {"1234.5", false}, {"AB.1", false}, {"v1.2", false}, {"5.2)", false}, {"", false},
  };
  for (const auto& c : cases) {
    // Only the text is set, so the verdict has to come from it and not from marks, box or font
    // size.
    textWord w;
    w.text = c.text;
    EXPECT_EQ(isSectionNumber(w), c.section) << c.text;
  }
}

}  // namespace
}  // namespace paglex::extractor
