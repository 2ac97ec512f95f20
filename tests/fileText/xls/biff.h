// Record streams of workbooks built in tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace fileText::xls::testing {

// Builds the bytes of spreadsheet record streams in memory, so tests can feed a parser exact input
// without fixture files. The integer helpers write little-endian and drop higher bits, and `Rec`
// puts an id and a length before a body. The record builders return complete records that callers
// join with `+`, so order in the string is order in the stream. `Workbook` wraps such strings in
// BOF and EOF records and works out where each sheet starts.
inline std::string U8(unsigned v) { return std::string(1, static_cast<char>(v)); }
inline std::string U16(unsigned v) { return U8(v & 0xFF) + U8((v >> 8) & 0xFF); }
inline std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string F64(double v) {
  std::uint64_t bits;
  // Copies the bit pattern, low half written first: 1.5 is 0x3FF8000000000000 and ends in the
  // bytes F8 3F.
  std::memcpy(&bits, &v, 8);
  return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}
// The length field has 16 bits, so a body must stay within 65535 bytes; longer data has to be
// split over several records by the caller.
inline std::string Rec(unsigned id, const std::string& body) { return U16(id) + U16(static_cast<unsigned>(body.size())) + body; }

// A BIFF8 string without its count: Latin-1 bytes or UTF-16 (`wide`).
inline std::string Str8(const std::string& latin1) { return U8(0) + latin1; }
inline std::string Str16(const std::u16string& units) {
  std::string out = U8(1);
  for (char16_t u : units) out += U16(u);
  return out;
}

inline std::string Bof(unsigned version = 0x0600, unsigned kind = 5) {
  if (version == 0x0600) return Rec(0x0809, U16(version) + U16(kind) + U16(0) + U16(0) + U32(0) + U32(0));
  return Rec(0x0809, U16(version) + U16(kind) + U16(0) + U16(0));
}
inline std::string Eof() { return Rec(0x000A, ""); }
inline std::string Label(unsigned row, unsigned col, const std::string& text, unsigned xf = 15) {
  return Rec(0x0204, U16(row) + U16(col) + U16(xf) + U16(static_cast<unsigned>(text.size())) + Str8(text));
}
// Unlike `Label`, no flag byte stands between the count and the characters.
inline std::string Label5(unsigned row, unsigned col, const std::string& bytes) {
  return Rec(0x0204, U16(row) + U16(col) + U16(15) + U16(static_cast<unsigned>(bytes.size())) + bytes);
}
inline std::string Number(unsigned row, unsigned col, unsigned xf, double v) {
  return Rec(0x0203, U16(row) + U16(col) + U16(xf) + F64(v));
}
inline std::string Rk(unsigned row, unsigned col, unsigned xf, std::uint32_t rk) {
  return Rec(0x027E, U16(row) + U16(col) + U16(xf) + U32(rk));
}
// `last` is one past the final column: 0, 3 spans columns 0 to 2, and 0, 0 is an empty span.
inline std::string RowRec(unsigned row, unsigned first, unsigned last) {
  return Rec(0x0208, U16(row) + U16(first) + U16(last) + U16(255) + U16(0) + U16(0) + U32(0));
}
inline std::string LabelSst(unsigned row, unsigned col, std::uint32_t index) {
  return Rec(0x00FD, U16(row) + U16(col) + U16(15) + U32(index));
}
// BIFF8 XF records whose number formats are `formats`, in order.
inline std::string Xfs(const std::vector<unsigned>& formats) {
  std::string out;
  for (unsigned f : formats) out += Rec(0x00E0, U16(0) + U16(f) + std::string(16, '\0'));
  return out;
}
inline std::string Format(unsigned index, const std::string& code) {
  return Rec(0x041E, U16(index) + U16(static_cast<unsigned>(code.size())) + Str8(code));
}

// A workbook stream: globals, then one substream per sheet with the sheet
// positions filled in.
inline std::string Workbook(const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::string& globals = "", unsigned version = 0x0600) {
  auto boundsheet = [&](std::uint32_t pos, const std::string& name) {
    std::string body = U32(pos) + U8(0) + U8(0) + U8(static_cast<unsigned>(name.size()));
    return Rec(0x0085, body + (version == 0x0600 ? Str8(name) : name));
  };
  std::string head = Bof(version) + globals;
  std::size_t size = head.size() + Eof().size();
  // An entry's length does not depend on its position, so a dummy 0 is enough to measure the list
  // before offsets are known.
  for (const auto& s : sheets) size += boundsheet(0, s.first).size();
  std::string list, subs;
  for (const auto& s : sheets) {
    // `subs` does not yet hold this sheet, so the sum is the offset of its BOF. With one sheet "S"
    // and no globals that is 20 + 4 + 13 = 37.
    list += boundsheet(static_cast<std::uint32_t>(size + subs.size()), s.first);
    subs += Bof(version, 0x10) + s.second + Eof();
  }
  return head + list + Eof() + subs;
}

}  // namespace fileText::xls::testing
