// Margin notes: paragraphs drawn in the midst of a paragraph beside them.
#include "paglex/extractor/layout/drawing/margin_notes.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

struct drawnSpan {
  textPara* para;
  std::size_t first, last;  // draw orders of its first and last drawn word
  bool inOneGo;             // no other word drawn between its first and last
  bool hasLetter;           // a word of it holds a letter: no column of numbers
};

bool holdsLetter(const textWord& w) {
  // Letters of any script; digits, signs and marks of ASCII aside.
  for (unsigned char c : w.text) {
    if (c >= 0x80 || std::isalpha(c) != 0) return true;
  }
  return false;
}

// Does the note stand wholly left or right of the host, sharing some of its
// height?
bool besideAndLevel(const textPara& note, const textPara& host) {
  const bool beside = note.Llx >= host.Urx || note.Urx <= host.Llx;
  const bool level = note.Lly < host.Ury && note.Ury > host.Lly;
  return beside && level;
}

// The place of the host's line that a cut before the note's first line
// would start with: the first line sharing some of that line's height (the
// host's line count when none does); 0 where no cut is to be made there.
std::size_t cutBefore(const textPara& host, const textPara& note, std::size_t& steps) {
  const textLine& top = *note.lines.front();
  const std::size_t n = host.lines.size();
  std::size_t k = 0;
  for (; k < n; ++k) {
    ++steps;
    const textLine& l = *host.lines[k];
    if (l.Lly < top.Ury && l.Ury > top.Lly) break;
  }
  if (k == 0 || k == n || host.lines[k - 1]->endsInHyphen()) return 0;
  return k;
}

PdfRectangle boxOf(const std::vector<textLine*>& lines) {
  PdfRectangle box = lines.front()->bbox();
  for (const textLine* l : lines) box = unionRect(box, l->bbox());
  return box;
}

}  // namespace

void markMarginNotes(layoutArena& arena, paraList& paras, marginNotesWork* work) {
  marginNotesWork count;
  std::vector<drawnSpan> spans;
  spans.reserve(paras.size());
  for (textPara* p : paras) {
    if (p->table != nullptr || p->lines.empty()) continue;
    drawnSpan s{p, static_cast<std::size_t>(-1), 0, false, false};
    std::size_t words = 0, lowRank = static_cast<std::size_t>(-1), highRank = 0;
    for (const textLine* l : p->lines) {
      for (const textWord* w : l->words) {
        s.first = std::min(s.first, w->drawOrder);
        s.last = std::max(s.last, w->drawOrder);
        lowRank = std::min(lowRank, w->drawRank);
        highRank = std::max(highRank, w->drawRank);
        s.hasLetter = s.hasLetter || holdsLetter(*w);
        ++words;
      }
    }
    s.inOneGo = words > 0 && highRank - lowRank + 1 == words;
    count.lineSteps += p->lines.size();
    spans.push_back(s);
  }
  std::sort(spans.begin(), spans.end(), [](const drawnSpan& a, const drawnSpan& b) { return a.first < b.first; });
  // The paragraphs whose drawing began and has not ended yet, innermost on
  // top; and for each host, its notes with the line each cuts before.
  std::vector<const drawnSpan*> open;
  std::unordered_map<const textPara*, std::vector<std::pair<std::size_t, textPara*>>> notesOf;
  for (const drawnSpan& s : spans) {
    while (!open.empty() && open.back()->last < s.first) {
      open.pop_back();
      ++count.stackSteps;
    }
    if (!open.empty()) {
      const drawnSpan& host = *open.back();
      if (s.last < host.last && s.inOneGo && s.hasLetter && host.hasLetter && host.para->lines.size() >= 2 &&
          host.para->noteOf == nullptr &&
          besideAndLevel(*s.para, *host.para)) {
        s.para->noteOf = host.para;
        notesOf[host.para].emplace_back(cutBefore(*host.para, *s.para, count.lineSteps), s.para);
      }
    }
    open.push_back(&s);
    ++count.stackSteps;
  }
  if (!notesOf.empty()) {
    paraList out;
    out.reserve(paras.size() + spans.size());
    for (textPara* p : paras) {
      const auto it = notesOf.find(p);
      if (it == notesOf.end()) {
        out.push_back(p);
        continue;
      }
      const std::vector<std::pair<std::size_t, textPara*>>& notes = it->second;
      // The cuts, top down; the part above the first stays the host.
      std::vector<std::size_t> starts{0};
      for (const auto& note : notes) starts.push_back(note.first);
      std::sort(starts.begin(), starts.end());
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
      std::vector<textPara*> parts{p};
      for (std::size_t i = 1; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : p->lines.size();
        textPara* part = arena.newPara();
        part->lines.assign(p->lines.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                           p->lines.begin() + static_cast<std::ptrdiff_t>(end));
        static_cast<PdfRectangle&>(*part) = boxOf(part->lines);
        part->drawOrder = part->lines.front()->firstDrawn();
        count.lineSteps += end - starts[i];
        parts.push_back(part);
      }
      if (parts.size() > 1) {
        p->lines.resize(starts[1]);
        static_cast<PdfRectangle&>(*p) = boxOf(p->lines);
        count.lineSteps += starts[1];
      }
      for (const auto& [k, note] : notes) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), k);
        note->noteOf = parts[static_cast<std::size_t>(at - starts.begin())];
      }
      out.insert(out.end(), parts.begin(), parts.end());
    }
    paras = std::move(out);
  }
  if (work != nullptr) *work = count;
}

}  // namespace paglex::extractor
