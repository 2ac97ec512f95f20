// Fixture pages of tests/fixtures/jbig2: a stream (with its globals) decoded
// through DecodeBytes and compared with a PBM (1 black; the decoder's rows
// have 0 for black). Padding bits are not compared.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::internal::jbig2::testing {

inline std::string FixturePath(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/jbig2/" + name; }

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The rows of a P4 PBM without comments, and its size.
inline std::string PbmRows(const std::string& pbm, int& width, int& height) {
  std::istringstream header(pbm);
  std::string magic;
  header >> magic >> width >> height;
  const std::size_t size = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
  return pbm.size() >= size ? pbm.substr(pbm.size() - size) : std::string();
}

// Decoded rows (0 black) against PBM rows (1 black), padding masked.
inline ::testing::AssertionResult SameRows(const std::string& ours, const std::string& pbmRows, int width) {
  if (ours.size() != pbmRows.size())
    return ::testing::AssertionFailure() << "size " << ours.size() << " != " << pbmRows.size();
  const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
  const unsigned lastMask = width % 8 != 0 ? (0xFF00u >> (width % 8)) & 0xFF : 0xFF;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const unsigned mask = (i + 1) % stride == 0 ? lastMask : 0xFF;
    if (((~static_cast<unsigned>(ours[i])) & mask) != (static_cast<unsigned>(pbmRows[i]) & mask))
      return ::testing::AssertionFailure() << "byte " << i << " (row " << i / stride << ")";
  }
  return ::testing::AssertionSuccess();
}

// Page 1 of fixture `name` (with globals from fixture `globalsName` when
// given) equals fixture `pbmName`.
inline void ExpectPage(const std::string& name, const std::string& pbmName, const std::string& globalsName = "") {
  int w = 0, h = 0;
  const std::string rows = PbmRows(ReadFixture(pbmName), w, h);
  ASSERT_FALSE(rows.empty()) << pbmName;
  Globals globals;
  if (!globalsName.empty()) {
    auto g = DecodeGlobals(common::AsBytes(ReadFixture(globalsName)));
    ASSERT_TRUE(g.ok()) << globalsName << ": " << g.error().Text();
    globals = std::move(g).value();
  }
  auto ours = DecodeBytes(common::AsBytes(ReadFixture(name)), DecodeParameters{},
                          globalsName.empty() ? nullptr : &globals);
  ASSERT_TRUE(ours.ok()) << name << ": " << ours.error().Text();
  EXPECT_TRUE(SameRows(*ours, rows, w)) << name;
}

}  // namespace paglex::internal::jbig2::testing
