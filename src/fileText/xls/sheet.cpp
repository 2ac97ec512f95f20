#include "fileText/xls/sheet.h"

#include <algorithm>
#include <bit>

#include "common/debug.h"
#include "common/limits.h"
#include "fileText/xls/cell_text.h"

namespace fileText::xls {
namespace {

// A FORMULA whose result is not a number marks its last two result bytes;
// the first result byte then says what the result is.
constexpr std::uint16_t kNonNumericResult = 0xFFFF;
enum FormulaResult : std::uint8_t { kStringResult = 0, kBoolResult = 1, kErrorResult = 2, kEmptyResult = 3 };

// Records that may stand between a FORMULA and the STRING of its result.
bool keepsPendingString(std::uint16_t id) { return id == kSharedFormula || id == kArray || id == kTable; }

std::string_view boolText(std::uint8_t v) { return v != 0 ? "TRUE" : "FALSE"; }

}  // namespace

SheetBudget BudgetFor(std::uint64_t streamSize) {
  SheetBudget b;
  b.recordBytes = common::limits::kMaxXlsSheetWorkPerStreamByte * streamSize + 65536;
  b.linkRows = common::limits::kMaxXlsHyperlinkRows;
  b.textBytes = common::limits::kMaxXlsText;
  return b;
}

WorkSheet::Row& WorkSheet::rowAt(std::uint16_t index) {
  // Records come row by row: the last row found is usually the one asked.
  if (lastRow_ == index) return rows_[lastRowSlot_];
  auto [it, made] = rowIndex_.try_emplace(index, static_cast<std::uint32_t>(rows_.size()));
  if (made) rows_.push_back(Row{index, 0, 0});
  lastRow_ = index;
  lastRowSlot_ = it->second;
  return rows_[it->second];
}

WorkSheet::Span WorkSheet::keep(std::string_view text) {
  // Load keeps texts_ below the text budget, far below 4 GiB.
  Span s{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
  texts_.append(text);
  return s;
}

void WorkSheet::store(std::uint16_t row, std::uint16_t first, std::uint16_t last, std::uint32_t span,
                      std::uint32_t spans) {
  Row& r = rowAt(row);
  if (last >= r.lcell) r.lcell = std::uint32_t{last} + 1;
  cells_.push_back(Cell{row, first, last, seq_++, span, spans});
}

void WorkSheet::storeText(std::uint16_t row, std::uint16_t col, std::string_view text) {
  spans_.push_back(keep(text));
  store(row, col, col, static_cast<std::uint32_t>(spans_.size() - 1), 1);
}

void WorkSheet::reserve(common::Bytes stream, std::uint32_t filepos) {
  // Sized once from a walk over the record heads: growing by doubling
  // would touch every buffer about twice.
  std::size_t cells = 0, spans = 0, bytes = 0;
  RecordWalker walk(stream, filepos);
  SheetRecords own;
  while (auto rec = walk.Next()) {
    if (!own.Own(rec->id)) continue;
    bytes += rec->body.size();
    switch (rec->id) {
      case kFormula: case kString: case kMulBlank: case kLabelSst: case kBlank: case kNumber: case kLabel: case kBoolErr:
      case kRk:
        ++cells;
        ++spans;
        break;
      case kMulRk:
        ++cells;
        spans += rec->body.size() / 6;
        break;
      default:
        break;
    }
    if (rec->id == kEof) break;
  }
  cells_.reserve(cells);
  spans_.reserve(spans);
  texts_.reserve(bytes);
}

common::Status WorkSheet::Load(const WorkBook& wb, std::uint32_t filepos, SheetBudget& budget) {
  wb_ = &wb;
  common::Bytes stream = common::AsBytes(wb.stream);
  reserve(stream, filepos);
  RecordWalker walk(stream, filepos);
  SheetRecords own;
  // The last FORMULA whose result is a string, until its STRING record.
  bool pendingString = false;
  std::uint16_t formulaRow = 0, formulaCol = 0;
  bool ended = false;
  while (auto rec = walk.Next()) {
    std::uint64_t cost = rec->body.size() + 4;
    if (cost > budget.recordBytes) return errSheetWork;
    budget.recordBytes -= cost;
    // Texts kept are bounded like the text written: a number of 300 digits
    // comes from a 14-byte record.
    if (texts_.size() > budget.textBytes) return errTextTooLong;
    if (!own.Own(rec->id)) {
      pendingString = false;
      continue;
    }
    if (rec->id != kString && !keepsPendingString(rec->id)) pendingString = false;
    Body body(rec->body);
    switch (rec->id) {
      case kFormula: {
        common::Bytes f = body.Fixed(20);
        std::uint16_t row = common::LoadU16LE(f, 0), col = common::LoadU16LE(f, 2);
        if (common::LoadU16LE(f, 12) != kNonNumericResult) {
          double v = std::bit_cast<double>(common::LoadU64LE(f, 6));
          storeText(row, col, NumberCellText(wb, common::LoadU16LE(f, 4), v));
          break;
        }
        switch (f[6]) {
          case kStringResult:
            pendingString = true;
            formulaRow = row;
            formulaCol = col;
            break;
          case kBoolResult: storeText(row, col, boolText(f[8])); break;
          case kErrorResult: storeText(row, col, ErrorText(f[8])); break;
          case kEmptyResult: storeText(row, col, ""); break;
          default: break;
        }
        break;
      }
      case kString:
        if (pendingString) {
          pendingString = false;
          std::uint16_t n = body.U16();
          storeText(formulaRow, formulaCol, ReadString(body, n, wb.rules));
        }
        break;
      case kBoolErr: {
        common::Bytes f = body.Fixed(8);
        storeText(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), f[7] != 0 ? ErrorText(f[6]) : boolText(f[6]));
        break;
      }
      case kMulRk: {
        common::Bytes f = body.Fixed(4);
        std::size_t n = rec->body.size() >= 6 ? (rec->body.size() - 6) / 6 : 0;
        auto span = static_cast<std::uint32_t>(spans_.size());
        for (std::size_t k = 0; k < n; ++k) {
          common::Bytes e = body.Fixed(6);
          spans_.push_back(keep(RkCellText(wb, common::LoadU16LE(e, 0), common::LoadU32LE(e, 2))));
        }
        std::uint16_t last = body.U16();
        store(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), last, span, static_cast<std::uint32_t>(n));
        break;
      }
      case kMulBlank: {
        common::Bytes f = body.Fixed(4);
        std::size_t n = rec->body.size() >= 6 ? (rec->body.size() - 6) / 2 : 0;
        body.Skip(n * 2);
        std::uint16_t last = body.U16();
        store(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), last, 0, 0);
        break;
      }
      case kLabelSst: {
        common::Bytes f = body.Fixed(10);
        std::uint32_t index = common::LoadU32LE(f, 6);
        // Kept by reference: many cells may show one long shared string.
        spans_.push_back(index < wb.sst.size() ? Span{index, kShared} : Span{});
        std::uint16_t col = common::LoadU16LE(f, 2);
        store(common::LoadU16LE(f, 0), col, col, static_cast<std::uint32_t>(spans_.size() - 1), 1);
        break;
      }
      case kHlink: {
        Link link;
        link.h = ParseHyperlink(body);
        link.target = link.h.Target();
        link.seq = seq_++;
        links_.push_back(std::move(link));
        break;
      }
      case kBlank: {
        common::Bytes f = body.Fixed(6);
        storeText(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), "");
        break;
      }
      case kNumber: {
        common::Bytes f = body.Fixed(14);
        double v = std::bit_cast<double>(common::LoadU64LE(f, 6));
        storeText(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), NumberCellText(wb, common::LoadU16LE(f, 4), v));
        break;
      }
      case kLabel: {
        common::Bytes f = body.Fixed(8);
        std::string text = ReadString(body, common::LoadU16LE(f, 6), wb.rules);
        storeText(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2), text);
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
        storeText(common::LoadU16LE(f, 0), common::LoadU16LE(f, 2),
                  RkCellText(wb, common::LoadU16LE(f, 4), common::LoadU32LE(f, 6)));
        break;
      }
      default:
        break;
    }
    if (rec->id == kEof) {
      ended = true;
      break;
    }
  }
  if (!ended) common::DebugLog("xls: the sheet at " + std::to_string(filepos) + " ends before its EOF record");
  return common::Ok();
}

common::Status WorkSheet::WriteText(std::string& out, SheetBudget& budget) {
  std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
  // Row by row, each row's cells by first column; stable, so later records
  // come after earlier ones of the same first column.
  auto byPlace = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.first < b.first; };
  if (!std::is_sorted(cells_.begin(), cells_.end(), byPlace)) std::stable_sort(cells_.begin(), cells_.end(), byPlace);
  std::vector<const Link*> byRow;
  byRow.reserve(links_.size());
  for (const Link& l : links_) byRow.push_back(&l);
  std::stable_sort(byRow.begin(), byRow.end(), [](const Link* a, const Link* b) { return a->h.firstRow < b->h.firstRow; });

  constexpr std::uint32_t kNoRow = 0x10000;
  std::vector<const Link*> active;
  std::size_t nextLink = 0;
  std::size_t rowAtPos = 0, cellAt = 0;
  std::uint32_t r = 0;
  while (r < kNoRow) {
    std::erase_if(active, [r](const Link* l) { return l->h.lastRow < r; });
    if (active.empty()) {
      std::uint32_t next = kNoRow;
      if (rowAtPos < rows_.size()) next = rows_[rowAtPos].index;
      if (nextLink < byRow.size()) next = std::min<std::uint32_t>(next, byRow[nextLink]->h.firstRow);
      if (next == kNoRow) break;
      r = std::max(r, next);
    }
    while (nextLink < byRow.size() && byRow[nextLink]->h.firstRow <= r) active.push_back(byRow[nextLink++]);
    std::erase_if(active, [r](const Link* l) { return l->h.lastRow < r; });
    if (active.size() > budget.linkRows) return errLinkWork;
    budget.linkRows -= active.size();
    Row row{static_cast<std::uint16_t>(r), 0, 0};
    bool present = rowAtPos < rows_.size() && rows_[rowAtPos].index == r;
    if (present) row = rows_[rowAtPos++];
    while (cellAt < cells_.size() && cells_[cellAt].row < r) ++cellAt;
    std::size_t cellEnd = cellAt;
    while (cellEnd < cells_.size() && cells_[cellEnd].row == r) ++cellEnd;
    if (present || !active.empty()) {
      std::size_t before = out.size();
      TRY(writeRow(out, row, cells_.data() + cellAt, cellEnd - cellAt, active, budget.textBytes));
      budget.textBytes -= out.size() - before;
    }
    cellAt = cellEnd;
    ++r;
  }
  return common::Ok();
}

std::string_view WorkSheet::textAt(const Cell& cell, std::uint32_t col) const {
  std::uint32_t k = col - cell.first;
  if (k >= cell.spans) return {};
  const Span& s = spans_[cell.span + k];
  if (s.length == kShared) return wb_->sst[s.offset];
  return std::string_view(texts_).substr(s.offset, s.length);
}

void WorkSheet::ColumnSweep::Reset(std::vector<Entry>& entries) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (kept > 0 && entries[kept - 1].first == entries[k].first) entries[kept - 1] = entries[k];
    else entries[kept++] = entries[k];
  }
  entries.resize(kept);
  entries_ = &entries;
  next_ = 0;
  widest_ = nullptr;
}

const WorkSheet::Entry* WorkSheet::ColumnSweep::At(std::uint32_t col) {
  const std::vector<Entry>& e = *entries_;
  const Entry* exact = nullptr;
  while (next_ < e.size() && e[next_].first <= col) {
    if (widest_ == nullptr || e[next_].last > widest_->last) widest_ = &e[next_];
    if (e[next_].first == col) exact = &e[next_];
    ++next_;
  }
  if (exact != nullptr) return exact;
  return widest_ != nullptr && widest_->last >= col ? widest_ : nullptr;
}

common::Status WorkSheet::writeRow(std::string& out, const Row& row, const Cell* cells, std::size_t count,
                                   const std::vector<const Link*>& links, std::uint64_t textLeft) {
  std::uint32_t fcell = row.fcell, lcell = row.lcell;
  // Cells come sorted by first column, record order kept.
  cellEntries_.clear();
  for (std::size_t k = 0; k < count; ++k) cellEntries_.push_back({cells[k].first, cells[k].last, cells[k].seq, k});
  if (count > 0) fcell = std::min<std::uint32_t>(fcell, cells[0].first);
  linkEntries_.clear();
  for (std::size_t k = 0; k < links.size(); ++k) {
    const Hyperlink& h = links[k]->h;
    if (h.lastCol >= lcell) lcell = std::uint32_t{h.lastCol} + 1;
    fcell = std::min<std::uint32_t>(fcell, h.firstCol);
    linkEntries_.push_back({h.firstCol, h.lastCol, links[k]->seq, k});
  }
  std::stable_sort(linkEntries_.begin(), linkEntries_.end(), [](const Entry& a, const Entry& b) {
    return a.first != b.first ? a.first < b.first : a.seq < b.seq;
  });
  ColumnSweep cellSweep, linkSweep;
  cellSweep.Reset(cellEntries_);
  linkSweep.Reset(linkEntries_);

  const std::size_t start = out.size();
  for (std::uint32_t col = fcell; col < lcell; ++col) {
    std::string_view text;
    if (const Entry* c = cellSweep.At(col)) text = textAt(cells[c->index], col);
    out += text;
    // A link keeps the cell's text and adds where it leads, unless the
    // cell already shows exactly that.
    if (const Entry* l = linkSweep.At(col)) {
      const std::string& target = links[l->index]->target;
      if (!target.empty() && target != text) {
        if (!text.empty()) out += ' ';
        out += '(';
        out += target;
        out += ')';
      }
    }
    out += ' ';
    if (out.size() - start > textLeft) return errTextTooLong;
  }
  out += '\n';
  if (out.size() - start > textLeft) return errTextTooLong;
  return common::Ok();
}

}  // namespace fileText::xls
