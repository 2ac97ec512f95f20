// Margin notes and names: paragraphs drawn between two lines of a
// paragraph beside them, or right before it.
#include "paglex/extractor/layout/settle/margin_notes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// A note's largest size is at most this share of its host's: margin notes
// are 7 to 9 points beside 10, while a block of the body's size drawn after
// a paragraph's first line is a column of its own (drawn_rows_test: "the
// drawing goes on below the row's end"). 0.85 fails "a note in 9 beside
// 10", 1 fails "in the body's own size: a column" of
// DrawnRows.ABlockDrawnAfterAParagraphsEndIsANoteOnlyWhereItLooksOne.
constexpr double kNoteSizeShare = 0.95;

// Margin names stand this close (font sizes) left of their text:
// ltjsclasses.pdf p.43 sets them 0.46 apart. Pinned both ways by
// DrawnRows.MarginNamesFoundWhereStackedBesideTheText: 3 fails "2 font
// sizes off", 0.8 fails "a font size off".
constexpr double kNameGap = 1.5;
// Names set smaller than their text (the code's smaller face) stand up to
// this many of their font sizes off it: microtype-DE.pdf p.42 sets them 2.5
// apart. Pinned both ways by the same test: 2.4 fails "smaller names 2.5
// font sizes off", 3.6 fails "smaller names 3.5 font sizes off".
constexpr double kSmallNameGap = 3;
// A name has this many bytes at least: `\date` has five, pieces of a
// formula set one over another (`lim`, `d t`) fewer (3 fails "a name of
// three bytes" of the same test).
constexpr std::size_t kNameLetters = 4;
// The names of a stack end flush within this many font sizes. Pinned both
// ways by the same test: 1.5 fails "right edges 1.2 font sizes apart", 0.2
// fails "right edges 0.3 font sizes apart".
constexpr double kNameFlush = 0.5;

// A note drawn after a paragraph's last line reads before the next one
// down only where the step to that one's first line exceeds the lines' own
// pitch by this share of the font size (0.6 on a page parted by \medskip,
// 1.2 on lecturer-doc.pdf p.13); a paragraph the drawing cut for a caption
// beside it goes on at its pitch and reads whole. Pinned both ways: 0.5
// fails "paragraphs 0.4 font sizes further apart" of
// DrawnRows.ABlockDrawnAfterAParagraphsEndIsANoteOnlyWhereItLooksOne, 0.1
// fails DrawnRows.ACaptionDrawnInAParagraphsMidstLeavesItWhole (the lines
// after the caption 0.2 font sizes lower).
constexpr double kParagraphStep = 0.3;

struct drawnSpan {
  textPara* para;
  std::size_t first, last;  // draw orders of its first and last drawn word
  double fontsize;          // the largest of its lines
};

// What a note or host must show beyond its span, weighed only for the few
// paragraphs drawn inside another.
struct drawnDetail {
  std::size_t lowRank = kNone, highRank = 0;  // places among the words as drawn
  bool inOneGo = false;    // no other word drawn between its first and last
  bool hasLetter = false;  // a word of it holds a letter: no column of numbers
};

double largestSize(const textPara& p, std::size_t& steps) {
  double size = 0;
  for (const textLine* l : p.lines) size = std::max(size, l->fontsize);
  steps += p.lines.size();
  return size;
}

// The ends of each line stand for it: on a page drawn coherently a line is
// drawn from one end to the other. A note found so is then weighed word by
// word (`detailOf`).
drawnSpan spanOf(textPara* p, std::size_t& steps) {
  drawnSpan s{p, kNone, 0, largestSize(*p, steps)};
  for (const textLine* l : p->lines) {
    if (l->words.empty()) continue;
    const std::size_t a = l->words.front()->drawOrder, b = l->words.back()->drawOrder;
    s.first = std::min({s.first, a, b});
    s.last = std::max({s.last, a, b});
  }
  return s;
}

drawnDetail detailOf(const textPara& p, std::size_t& steps) {
  drawnDetail d;
  std::size_t words = 0;
  for (const textLine* l : p.lines) {
    ++steps;
    for (const textWord* w : l->words) {
      d.lowRank = std::min(d.lowRank, w->drawRank);
      d.highRank = std::max(d.highRank, w->drawRank);
      d.hasLetter = d.hasLetter || anyLetter(w->text);
      ++words;
    }
  }
  d.inOneGo = words > 0 && d.highRank - d.lowRank + 1 == words;
  return d;
}

// Does the record hold the words drawn right before and right after the
// note? Ranks past it say nothing.
bool drawnBetweenWords(const drawnDetail& note, std::size_t drawnCount) {
  return note.lowRank > 0 && note.highRank + 1 < drawnCount;
}

// Which paragraph and line hold each word of the paragraphs `keep` admits:
// built the first time asked.
class wordPlaces {
 public:
  using place = std::pair<textPara*, std::size_t>;
  wordPlaces(const paraList& paras, bool (*keep)(const textPara*)) : paras_(paras), keep_(keep) {}
  place at(const textWord* w, std::size_t& steps) {
    if (!built_) {
      built_ = true;
      for (textPara* p : paras_) {
        if (!keep_(p)) continue;
        for (std::size_t k = 0; k < p->lines.size(); ++k) {
          for (const textWord* pw : p->lines[k]->words) {
            ++steps;
            map_.emplace(pw, place(p, k));
          }
        }
      }
    }
    const auto it = map_.find(w);
    return it == map_.end() ? place(nullptr, 0) : it->second;
  }

 private:
  const paraList& paras_;
  bool (*keep_)(const textPara*);
  bool built_ = false;
  std::unordered_map<const textWord*, place> map_;
};

// The host's line the note stands level with, when the page drew it
// between two of the host's lines and its first line stands level with the
// line drawn right before it (a note called from that line) or, else, right
// after it (a note set beside the line it heads); kNone otherwise.
std::size_t levelLineOf(const drawnSpan& note, const drawnDetail& noteDetail, const drawnSpan& host,
                        std::span<textWord* const> drawn, wordPlaces& places, std::size_t& steps) {
  if (!drawnBetweenWords(noteDetail, drawn.size())) return kNone;
  auto lineOf = [&](const textWord* w) {
    const auto [p, k] = places.at(w, steps);
    return p == host.para ? k : kNone;
  };
  const std::size_t before = lineOf(drawn[noteDetail.lowRank - 1]);
  const std::size_t after = lineOf(drawn[noteDetail.highRank + 1]);
  if (before == kNone || after == kNone || after <= before) return kNone;
  const PdfRectangle first = note.para->lines.front()->bbox();
  if (overlapsInHeight(first, host.para->lines[before]->bbox())) return before;
  return overlapsInHeight(first, host.para->lines[after]->bbox()) ? after : kNone;
}

// Cuts `p` before each line of `starts` (rising, the first 0). The parts,
// top down, `p` the first.
std::vector<textPara*> cutAt(layoutArena& arena, textPara& p, const std::vector<std::size_t>& starts) {
  std::vector<textPara*> parts{&p};
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : p.lines.size();
    textPara* part = arena.newPara(std::span(p.lines).subspan(starts[i], end - starts[i]));
    part->drawOrder = part->lines.front()->firstDrawn();
    parts.push_back(part);
  }
  if (parts.size() > 1) {
    p.lines.resize(starts[1]);
    static_cast<PdfRectangle&>(p) = boxOf(p.lines);
  }
  return parts;
}

// Cuts the host above the lines its notes stand level with (`notes`: the
// line each stands level with, and the note, by line), where a cut breaks no
// word; each note becomes a note of the part that holds its line.
std::vector<textPara*> cutForNotes(layoutArena& arena, textPara& host,
                                   const std::vector<std::pair<std::size_t, textPara*>>& notes, std::size_t& steps) {
  std::vector<std::size_t> starts{0};
  for (const auto& [k, note] : notes) {
    if (k > 0 && !host.lines[k - 1]->endsInHyphen()) starts.push_back(k);
  }
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (starts.size() > 1) steps += host.lines.size();
  const std::vector<textPara*> parts = cutAt(arena, host, starts);
  for (const auto& [k, note] : notes) {
    const auto at = std::upper_bound(starts.begin(), starts.end(), k);
    note->noteOf = parts[static_cast<std::size_t>(at - starts.begin()) - 1];
  }
  return parts;
}

// The paragraph a note drawn right after the last line of a paragraph
// beside it reads before: the one whose first line the page drew next,
// further down and apart (the note level with that last line and smaller
// than the paragraph it ends, which holds a letter); nullptr otherwise.
textPara* drawnAfterParagraph(const drawnSpan& note, const drawnDetail& noteDetail, std::span<textWord* const> drawn,
                              wordPlaces& lines, std::size_t& steps) {
  if (!drawnBetweenWords(noteDetail, drawn.size())) return nullptr;
  const auto [ended, lastLine] = lines.at(drawn[noteDetail.lowRank - 1], steps);
  const auto [next, firstLine] = lines.at(drawn[noteDetail.highRank + 1], steps);
  if (ended == nullptr || next == nullptr || ended == next || next == note.para || ended == note.para ||
      ended->noteOf != nullptr || next->noteOf != nullptr) {
    return nullptr;
  }
  if (lastLine + 1 != ended->lines.size() || firstLine != 0) return nullptr;
  const textLine& end = *ended->lines.back();
  const textPara& n = *note.para;
  const double size = largestSize(*ended, steps);
  if (!besideEachOther(n, *ended) || !(note.fontsize <= kNoteSizeShare * size) ||
      !overlapsInHeight(n.lines.front()->bbox(), end.bbox()) || !detailOf(*ended, steps).hasLetter) {
    return nullptr;
  }
  // The step down to the next one's first line is wider than the pitch of
  // the lines of either.
  const std::vector<textLine*>& pitched = ended->lines.size() >= 2 ? ended->lines : next->lines;
  if (pitched.size() < 2) return nullptr;
  const double pitch = pitched[pitched.size() - 2]->Lly - pitched.back()->Lly;
  const double step = end.Lly - next->lines.front()->Lly;
  if (!(pitch > 0) || !(step > pitch + kParagraphStep * end.fontsize)) return nullptr;
  return next;
}

// How far right of a stack's names the text beside it may start, from the
// first name's line and the text's first line.
double nameGap(const textLine& name, const textLine& text) {
  const bool smaller = name.fontsize <= kNoteSizeShare * text.fontsize;
  return (smaller ? kSmallNameGap : kNameGap) * name.fontsize;
}

bool readsAlone(const textPara* p) { return p->table == nullptr && p->noteOf == nullptr && !p->lines.empty(); }

// Notes and hosts have two lines or more: a note of one line level with a
// line of the host reads in that line's row (a glyph's name beside its
// row, ap-info page 18; a reference's address, mathCol page 7).
bool takesPart(const textPara* p) { return p->table == nullptr && p->lines.size() >= 2; }

}  // namespace

void markMarginNames(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn, marginNotesWork* work) {
  marginNotesWork unasked;
  marginNotesWork& count = work != nullptr ? (*work = {}) : unasked;
  // Names set at a pitch close to their size grow into one paragraph, the
  // stacks of several pieces of code among them. A stack has two names at
  // least: most pages have none.
  struct nameLine {
    std::size_t rank;  // where the page drew its word
    textPara* para;
    std::size_t line;
  };
  std::vector<nameLine> names;
  for (textPara* p : paras) {
    ++count.lineSteps;
    if (!readsAlone(p)) continue;
    const bool oneWordLines = std::all_of(p->lines.begin(), p->lines.end(), [&](const textLine* l) {
      ++count.lineSteps;
      return l->words.size() == 1;
    });
    if (!oneWordLines) continue;
    for (std::size_t k = 0; k < p->lines.size(); ++k) {
      const textWord* w = p->lines[k]->words.front();
      // A letter of the alphabet among its bytes: a piece of a formula set
      // apart, a column of numbers, is none. Ranks past the record say
      // nothing.
      const std::string& t = w->text;
      if (t.size() >= kNameLetters && w->drawRank < drawn.size() && drawn[w->drawRank] == w &&
          std::any_of(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
        names.push_back(nameLine{w->drawRank, p, k});
      }
    }
  }
  if (names.size() < 2) return;
  std::sort(names.begin(), names.end(), [](const nameLine& a, const nameLine& b) { return a.rank < b.rank; });
  auto lineOf = [](const nameLine& n) -> const textLine& { return *n.para->lines[n.line]; };
  // The paragraph whose first line holds the word drawn at `rank`, for the
  // text beside a stack.
  wordPlaces placeOf(paras, readsAlone);
  auto textAt = [&](std::size_t rank) -> textPara* {
    if (rank >= drawn.size()) return nullptr;
    const auto [p, k] = placeOf.at(drawn[rank], count.lineSteps);
    return k == 0 ? p : nullptr;
  };
  // The text each name line heads, by paragraph and line.
  std::unordered_map<const textPara*, std::vector<textPara*>> headsOf;
  std::unordered_set<const textPara*> texts;
  // A stack (names drawn one right after the other) heads the paragraph
  // drawn right after it, whatever lines of it the names stand level with:
  // the names a block of code defines name none of the lines beside them.
  for (std::size_t i = 0; i < names.size();) {
    const textLine& first = lineOf(names[i]);
    std::size_t j = i + 1;
    for (; j < names.size() && names[j].rank == names[j - 1].rank + 1; ++j) {
      const nameLine& n = names[j];
      const nameLine& last = names[j - 1];
      const textLine& l = lineOf(n);
      const textLine& above = lineOf(last);
      const double tol = kNameFlush * std::max(l.fontsize, above.fontsize);
      // Lower than the name before (the next line, in one paragraph),
      // flush right with the first.
      const bool next = n.para != last.para || n.line == last.line + 1;
      if (!next || !(l.Ury <= above.Lly + tol && l.Lly < above.Lly) || !(std::fabs(l.Urx - first.Urx) <= tol)) {
        break;
      }
    }
    count.lineSteps += j - i;
    const std::span<const nameLine> stack(names.data() + i, j - i);
    const std::size_t at = stack.back().rank + 1;
    i = j;
    if (stack.size() < 2) continue;
    double edge = -kInfinity;
    for (const nameLine& n : stack) edge = std::max(edge, lineOf(n).Urx);
    // The word drawn next must stand beside the first name before its
    // paragraph is looked up.
    const textWord* after = at < drawn.size() ? drawn[at] : nullptr;
    const bool beside = after != nullptr && after->Llx >= edge && after->Llx <= edge + kSmallNameGap * first.fontsize &&
                        overlapsInHeight(first.bbox(), after->bbox());
    // Nor may the first name end a row the page drew from its left (a
    // name's arguments set apart from it).
    const textWord* ahead = stack.front().rank > 0 ? drawn[stack.front().rank - 1] : nullptr;
    const textWord& top = *first.words.front();
    const bool rowTail = ahead != nullptr && ahead->Urx <= top.Llx && overlapsInHeight(ahead->bbox(), top.bbox());
    textPara* text = beside && !rowTail ? textAt(at) : nullptr;
    // A note is never the text of another, nor a text a note: words glossed
    // one under the other, side by side, may each look like names of the
    // next.
    const bool chained = text != nullptr && std::any_of(stack.begin(), stack.end(), [&](const nameLine& n) {
                           return texts.contains(n.para);
                         });
    if (text != nullptr && !chained && !headsOf.contains(text) && text->Llx >= edge &&
        text->Llx <= edge + nameGap(first, *text->lines.front()) &&
        overlapsInHeight(first.bbox(), text->lines.front()->bbox())) {
      texts.insert(text);
      for (const nameLine& n : stack) {
        std::vector<textPara*>& heads = headsOf[n.para];
        if (heads.empty()) heads.resize(n.para->lines.size(), nullptr);
        heads[n.line] = text;
      }
      count.lineSteps += stack.size();
    }
  }
  if (headsOf.empty()) return;
  // A paragraph of names is cut where the text its lines head changes:
  // each run of lines heading one text becomes a note of it.
  paraList out;
  out.reserve(paras.size() + headsOf.size());
  for (textPara* p : paras) {
    const auto it = headsOf.find(p);
    if (it == headsOf.end()) {
      out.push_back(p);
      continue;
    }
    const std::vector<textPara*>& heads = it->second;
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < heads.size(); ++k) {
      if (heads[k] != heads[k - 1]) starts.push_back(k);
    }
    count.lineSteps += heads.size();
    const std::vector<textPara*> parts = cutAt(arena, *p, starts);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      parts[k]->noteOf = heads[starts[k]];
      out.push_back(parts[k]);
    }
  }
  paras = std::move(out);
}

void markMarginNotes(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                     marginNotesWork* work) {
  marginNotesWork unasked;
  marginNotesWork& count = work != nullptr ? (*work = {}) : unasked;
  // Without two sizes, or a paragraph wholly beside another (left of the
  // rightmost left edge or right of the leftmost right edge), there is
  // nothing to find.
  double smallest = 0, largest = 0, leftmostUrx = kInfinity, rightmostLlx = -kInfinity;
  std::vector<drawnSpan> spans;
  for (textPara* p : paras) {
    if (!takesPart(p)) continue;
    spans.push_back(spanOf(p, count.lineSteps));
    const double size = spans.back().fontsize;
    smallest = smallest == 0 ? size : std::min(smallest, size);
    largest = std::max(largest, size);
    leftmostUrx = std::min(leftmostUrx, p->Urx);
    rightmostLlx = std::max(rightmostLlx, p->Llx);
  }
  const bool apart = std::any_of(spans.begin(), spans.end(), [&](const drawnSpan& s) {
    return s.para->Llx >= leftmostUrx || s.para->Urx <= rightmostLlx;
  });
  if (!apart || !(smallest <= kNoteSizeShare * largest)) return;
  std::sort(spans.begin(), spans.end(), [](const drawnSpan& a, const drawnSpan& b) { return a.first < b.first; });
  // The paragraphs whose drawing began and has not ended yet, innermost on
  // top; for each host, the line each of its notes was drawn after.
  std::vector<const drawnSpan*> open;
  std::unordered_map<const textPara*, std::vector<std::pair<std::size_t, textPara*>>> notesOf;
  // The spans drawn inside no other: notes, if any, of the paragraph they
  // were drawn after.
  std::vector<const drawnSpan*> outside;
  wordPlaces hostLines(paras, takesPart);
  std::unordered_map<const textPara*, bool> hostsWithLetters;
  auto hostHasLetter = [&](const textPara& h) {
    const auto [it, made] = hostsWithLetters.try_emplace(&h, false);
    if (made) it->second = detailOf(h, count.lineSteps).hasLetter;
    return it->second;
  };
  for (const drawnSpan& s : spans) {
    while (!open.empty() && open.back()->last < s.first) {
      open.pop_back();
      ++count.stackSteps;
    }
    if (open.empty() || open.back()->last < s.last) outside.push_back(&s);
    if (!open.empty()) {
      const drawnSpan& host = *open.back();
      const textPara& h = *host.para;
      if (s.last < host.last && besideEachOther(*s.para, h) && s.fontsize <= kNoteSizeShare * host.fontsize) {
        const drawnDetail note = detailOf(*s.para, count.lineSteps);
        if (note.inOneGo && note.hasLetter && hostHasLetter(h)) {
          const std::size_t k = levelLineOf(s, note, host, drawn, hostLines, count.lineSteps);
          if (k != kNone) notesOf[&h].emplace_back(k, s.para);
        }
      }
    }
    open.push_back(&s);
    ++count.stackSteps;
  }
  if (!notesOf.empty()) {
    paraList out;
    out.reserve(2 * paras.size());
    for (textPara* p : paras) {
      auto it = notesOf.find(p);
      if (it == notesOf.end()) {
        out.push_back(p);
        continue;
      }
      std::vector<std::pair<std::size_t, textPara*>>& notes = it->second;
      std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      const std::vector<textPara*> parts = cutForNotes(arena, *p, notes, count.lineSteps);
      out.insert(out.end(), parts.begin(), parts.end());
    }
    paras = std::move(out);
  }
  // A note drawn right after a paragraph's last line, before the next
  // paragraph down, reads between the two (the paragraphs as cut above):
  // a note called at the end of a paragraph runs on beside the ones below.
  wordPlaces lineOf(paras, [](const textPara* p) { return p->table == nullptr && p->noteOf == nullptr; });
  std::unordered_set<const textPara*> read;  // paragraphs notes read before
  for (const drawnSpan* s : outside) {
    // A paragraph notes read before is no note (nor is a host of notes):
    // its notes would read before a paragraph that moves.
    if (s->para->noteOf != nullptr || notesOf.contains(s->para) || read.contains(s->para)) continue;
    const drawnDetail note = detailOf(*s->para, count.lineSteps);
    if (!note.inOneGo || !note.hasLetter) continue;
    if (textPara* next = drawnAfterParagraph(*s, note, drawn, lineOf, count.lineSteps)) {
      s->para->noteOf = next;
      read.insert(next);
    }
  }
}

}  // namespace paglex::extractor
