// Helpers of the fax codec tests: bytes from bit strings, rows as text,
// PBM files and the packing the stream filter applies.
#pragma once

#include <cstdint>
#include <fstream>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/internal/ccittfax/ccittfax.h"

namespace faxtest {

using paglex::internal::ccittfax::Encoder;
using paglex::internal::ccittfax::Row;

// Bytes from '0'/'1' characters (others ignored), the last byte filled with 0.
inline std::vector<std::uint8_t> Bits(const std::string& text) {
  std::vector<std::uint8_t> out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

// Rows as text: one digit a pixel, rows separated by '|'; or the error text.
inline std::string Show(const common::Result<std::vector<Row>>& r) {
  if (!r.ok()) return "error:" + r.error().Text();
  std::string s;
  for (std::size_t i = 0; i < r->size(); ++i) {
    if (i > 0) s += '|';
    for (std::uint8_t px : (*r)[i]) s += static_cast<char>('0' + px);
  }
  return s;
}

// The stream filter's packing of rows (PackFaxRows): a 1 bit for a pixel of 1.
inline std::string Pack(const std::vector<Row>& rows) {
  auto packed = paglex::core::PackFaxRows(rows, UINT64_MAX);
  return packed.ok() ? *packed : std::string("pack failed");
}

struct Pbm {
  int width = 0;
  int height = 0;
  std::vector<Row> rows;  // 1 black, 0 white (PBM's own values)
};

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A raw (P4) PBM file.
inline std::optional<Pbm> ParsePbm(const std::string& data) {
  std::size_t pos = 0;
  auto token = [&]() -> std::string {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    std::size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (token() != "P4") return std::nullopt;
  Pbm p;
  p.width = std::stoi(token());
  p.height = std::stoi(token());
  ++pos;  // one white-space character ends the header
  std::size_t stride = (static_cast<std::size_t>(p.width) + 7) / 8;
  if (data.size() < pos + stride * static_cast<std::size_t>(p.height)) return std::nullopt;
  for (int y = 0; y < p.height; ++y) {
    Row row(static_cast<std::size_t>(p.width));
    for (int x = 0; x < p.width; ++x)
      row[x] = (static_cast<std::uint8_t>(data[pos + y * stride + x / 8]) >> (7 - x % 8)) & 1;
    p.rows.push_back(std::move(row));
  }
  return p;
}

inline std::string WritePbm(const std::vector<Row>& rows, int width) {
  std::string out = "P4\n" + std::to_string(width) + " " + std::to_string(rows.size()) + "\n";
  for (const Row& row : rows) {
    std::string bytes((static_cast<std::size_t>(width) + 7) / 8, '\0');
    for (std::size_t i = 0; i < row.size() && i < static_cast<std::size_t>(width); ++i)
      if (row[i] != 0) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    out += bytes;
  }
  return out;
}

// Codec rows (white 1 with BlackIs1 false) from PBM rows (black 1), and back.
inline std::vector<Row> FromPbm(const std::vector<Row>& pbm, bool blackIs1) {
  std::vector<Row> rows = pbm;
  if (!blackIs1)
    for (Row& r : rows)
      for (auto& px : r) px ^= 1;
  return rows;
}

}  // namespace faxtest
