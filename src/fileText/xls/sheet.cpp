#include "fileText/xls/sheet.h"

#include <algorithm>
#include <bit>

#include "common/debug.h"
#include "common/limits.h"
#include "fileText/xls/cell_text.h"

namespace fileText::xls {
namespace {

const std::string kEmpty;

// A FORMULA whose result is not a number marks its last two result bytes.
constexpr std::uint16_t kNonNumericResult = 0xFFFF;

}  // namespace

SheetBudget BudgetFor(std::uint64_t streamSize) {
  SheetBudget b;
  b.recordBytes = common::limits::kMaxXlsSheetWorkPerStreamByte * streamSize + 65536;
  b.linkRows = common::limits::kMaxXlsHyperlinkRows;
  b.textBytes = common::limits::kMaxXlsText;
  return b;
}

const std::string& WorkSheet::Cell::At(std::size_t k) const {
  if (k == 0) return text;
  return k - 1 < more.size() ? more[k - 1] : kEmpty;
}

WorkSheet::Row& WorkSheet::rowAt(std::uint16_t index) { return rows_[index]; }

void WorkSheet::store(std::uint16_t row, Cell cell) {
  Row& r = rowAt(row);
  if (cell.last >= r.lcell) r.lcell = std::uint32_t{cell.last} + 1;
  cell.seq = seq_++;
  r.cells.push_back(std::move(cell));
}

common::Status WorkSheet::Load(const WorkBook& wb, std::uint32_t filepos, SheetBudget& budget) {
  common::Bytes stream = common::AsBytes(wb.stream);
  RecordWalker walk(stream, filepos);
  bool prevFormula = false;
  std::uint16_t formulaRow = 0, formulaCol = 0;
  bool ended = false;
  while (auto rec = walk.Next()) {
    std::uint64_t cost = rec->body.size() + 4;
    if (cost > budget.recordBytes) return errSheetWork;
    budget.recordBytes -= cost;
    Body body(rec->body);
    bool formula = false;
    switch (rec->id) {
      case kFormula: {
        common::Bytes f = body.Fixed(20);
        formula = true;
        formulaRow = common::LoadU16LE(f, 0);
        formulaCol = common::LoadU16LE(f, 2);
        if (common::LoadU16LE(f, 12) != kNonNumericResult) {
          double v = std::bit_cast<double>(common::LoadU64LE(f, 6));
          store(formulaRow, Cell{formulaCol, formulaCol, 0, NumberCellText(wb, common::LoadU16LE(f, 4), v), {}});
        }
        break;
      }
      case kString:
        if (prevFormula) {
          std::uint16_t n = body.U16();
          store(formulaRow, Cell{formulaCol, formulaCol, 0, ReadString(body, n, wb.rules), {}});
        }
        break;
      case kMulRk: {
        common::Bytes f = body.Fixed(4);
        Cell cell{common::LoadU16LE(f, 2), 0, 0, {}, {}};
        std::size_t n = rec->body.size() >= 6 ? (rec->body.size() - 6) / 6 : 0;
        for (std::size_t k = 0; k < n; ++k) {
          common::Bytes e = body.Fixed(6);
          std::string t = RkCellText(wb, common::LoadU16LE(e, 0), common::LoadU32LE(e, 2));
          if (k == 0) cell.text = std::move(t);
          else cell.more.push_back(std::move(t));
        }
        cell.last = body.U16();
        store(common::LoadU16LE(f, 0), std::move(cell));
        break;
      }
      case kMulBlank: {
        common::Bytes f = body.Fixed(4);
        std::size_t n = rec->body.size() >= 6 ? (rec->body.size() - 6) / 2 : 0;
        body.Skip(n * 2);
        std::uint16_t last = body.U16();
        store(common::LoadU16LE(f, 0), Cell{common::LoadU16LE(f, 2), last, 0, {}, {}});
        break;
      }
      case kLabelSst: {
        common::Bytes f = body.Fixed(10);
        std::uint32_t index = common::LoadU32LE(f, 6);
        std::uint16_t col = common::LoadU16LE(f, 2);
        store(common::LoadU16LE(f, 0), Cell{col, col, 0, index < wb.sst.size() ? wb.sst[index] : std::string(), {}});
        break;
      }
      case kHlink: {
        Link link;
        link.h = ParseHyperlink(body);
        link.text = link.h.Text();
        link.seq = seq_++;
        links_.push_back(std::move(link));
        break;
      }
      case kBlank: {
        common::Bytes f = body.Fixed(6);
        std::uint16_t col = common::LoadU16LE(f, 2);
        store(common::LoadU16LE(f, 0), Cell{col, col, 0, {}, {}});
        break;
      }
      case kNumber: {
        common::Bytes f = body.Fixed(14);
        std::uint16_t col = common::LoadU16LE(f, 2);
        double v = std::bit_cast<double>(common::LoadU64LE(f, 6));
        store(common::LoadU16LE(f, 0), Cell{col, col, 0, NumberCellText(wb, common::LoadU16LE(f, 4), v), {}});
        break;
      }
      case kLabel: {
        common::Bytes f = body.Fixed(8);
        std::uint16_t col = common::LoadU16LE(f, 2);
        std::string text = ReadString(body, common::LoadU16LE(f, 6), wb.rules);
        store(common::LoadU16LE(f, 0), Cell{col, col, 0, std::move(text), {}});
        break;
      }
      case kRow: {
        common::Bytes f = body.Fixed(16);
        Row& r = rowAt(common::LoadU16LE(f, 0));
        r.fcell = common::LoadU16LE(f, 2);
        r.lcell = common::LoadU16LE(f, 4);
        break;
      }
      case kRk: {
        common::Bytes f = body.Fixed(10);
        std::uint16_t col = common::LoadU16LE(f, 2);
        std::string text = RkCellText(wb, common::LoadU16LE(f, 4), common::LoadU32LE(f, 6));
        store(common::LoadU16LE(f, 0), Cell{col, col, 0, std::move(text), {}});
        break;
      }
      default:
        break;
    }
    prevFormula = formula;
    if (rec->id == kEof) {
      ended = true;
      break;
    }
  }
  if (!ended) common::DebugLog("xls: the sheet at " + std::to_string(filepos) + " ends before its EOF record");
  return common::Ok();
}

common::Status WorkSheet::WriteText(std::string& out, SheetBudget& budget) const {
  std::vector<const Link*> byRow;
  byRow.reserve(links_.size());
  for (const Link& l : links_) byRow.push_back(&l);
  std::stable_sort(byRow.begin(), byRow.end(), [](const Link* a, const Link* b) { return a->h.firstRow < b->h.firstRow; });

  constexpr std::uint32_t kNoRow = 0x10000;
  std::vector<const Link*> active;
  std::size_t nextLink = 0;
  auto rowIt = rows_.begin();
  std::uint32_t r = 0;
  while (r < kNoRow) {
    std::erase_if(active, [r](const Link* l) { return l->h.lastRow < r; });
    if (active.empty()) {
      std::uint32_t next = kNoRow;
      if (rowIt != rows_.end()) next = rowIt->first;
      if (nextLink < byRow.size()) next = std::min<std::uint32_t>(next, byRow[nextLink]->h.firstRow);
      if (next == kNoRow) break;
      r = std::max(r, next);
    }
    while (nextLink < byRow.size() && byRow[nextLink]->h.firstRow <= r) active.push_back(byRow[nextLink++]);
    std::erase_if(active, [r](const Link* l) { return l->h.lastRow < r; });
    if (active.size() > budget.linkRows) return errLinkWork;
    budget.linkRows -= active.size();
    const Row* row = nullptr;
    if (rowIt != rows_.end() && rowIt->first == r) row = &(rowIt++)->second;
    if (row != nullptr || !active.empty()) {
      std::size_t before = out.size();
      TRY(writeRow(out, row, active, budget.textBytes));
      budget.textBytes -= out.size() - before;
    }
    ++r;
  }
  return common::Ok();
}

common::Status WorkSheet::writeRow(std::string& out, const Row* row, const std::vector<const Link*>& links,
                                   std::uint64_t textLeft) const {
  // What may give a column its text: the row's cells and the links over it.
  struct Entry {
    std::uint32_t first, last, seq;
    const Cell* cell;
    const Link* link;
    const std::string& At(std::uint32_t col) const { return cell ? cell->At(col - first) : link->text; }
  };
  std::vector<Entry> entries;
  std::uint32_t fcell = 0, lcell = 0;
  if (row != nullptr) {
    fcell = row->fcell;
    lcell = row->lcell;
    for (const Cell& c : row->cells) entries.push_back({c.first, c.last, c.seq, &c, nullptr});
  }
  for (const Link* l : links) {
    if (l->h.lastCol >= lcell) lcell = std::uint32_t{l->h.lastCol} + 1;
    entries.push_back({l->h.firstCol, l->h.lastCol, l->seq, nullptr, l});
  }
  // One entry per first column: the latest record.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.first != b.first ? a.first < b.first : a.seq < b.seq;
  });
  std::size_t kept = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (kept > 0 && entries[kept - 1].first == entries[k].first) entries[kept - 1] = entries[k];
    else entries[kept++] = entries[k];
  }
  entries.resize(kept);

  const std::size_t start = out.size();
  std::size_t p = 0;
  const Entry* widest = nullptr;  // among the entries begun so far, the one reaching furthest
  for (std::uint32_t col = fcell; col < lcell; ++col) {
    const Entry* exact = nullptr;
    while (p < entries.size() && entries[p].first <= col) {
      if (widest == nullptr || entries[p].last > widest->last) widest = &entries[p];
      if (entries[p].first == col) exact = &entries[p];
      ++p;
    }
    if (exact != nullptr) out += exact->At(col);
    else if (widest != nullptr && widest->last >= col) out += widest->At(col);
    out += ' ';
    if (out.size() - start > textLeft) return errTextTooLong;
  }
  out += '\n';
  if (out.size() - start > textLeft) return errTextTooLong;
  return common::Ok();
}

}  // namespace fileText::xls
