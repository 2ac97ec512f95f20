// Helpers of the filter tests: fixtures, zlib compression, and a small
// in-memory document that parses dictionaries and resolves references.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/lexer.h"
#include "paglex/core/object.h"

namespace paglex::core::testing {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/filters/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline common::Bytes B(std::string_view s) { return common::AsBytes(s); }

// zlib compression of `data` (level 9).
inline std::string Deflate(std::string_view data, int level = 9) {
  uLongf len = compressBound(data.size());
  std::string out(len, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()), data.size(),
            level);
  out.resize(len);
  return out;
}

// Zero bytes of `size`, deflated without holding them in memory.
inline std::string DeflatedZeros(std::uint64_t size) {
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
  static const std::string chunk(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  std::uint64_t left = size;
  do {
    std::uint64_t n = left < chunk.size() ? left : chunk.size();
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    z.avail_in = static_cast<uInt>(n);
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (left != 0);
  deflateEnd(&z);
  return out;
}

// A document of hand-made objects: dictionaries parsed from PDF syntax,
// references resolved through `objects`.
class TestDoc : public PdfResolver {
 public:
  PdfArena arena;
  std::map<std::int64_t, PdfObject*> objects;

  PdfObject* Resolve(const PdfObjectReference& ref) override {
    auto it = objects.find(ref.ObjectNumber());
    return it == objects.end() ? MakeNull() : it->second;
  }
  // Registers object `num` as an indirect object holding `content` (a
  // stream stands for itself).
  void Add(std::int64_t num, PdfObject* content) {
    objects[num] = As<PdfObjectStream>(content) != nullptr
                       ? content
                       : arena.MakeIndirectObject(PdfReferencePart{this, num, 0}, content);
  }
  PdfObject* Parse(std::string_view text) {
    MemorySource src(text);
    PdfLexer lexer(&src, &arena, this);
    auto obj = lexer.parseObject();
    EXPECT_TRUE(obj.ok()) << text;
    return obj.ok() ? *obj : nullptr;
  }
  PdfObjectDictionary* Dict(std::string_view text) { return As<PdfObjectDictionary>(Parse(text)); }
  PdfObjectStream* Stream(std::string_view dictText, std::string data) {
    return arena.MakeStreamObject(PdfReferencePart{this, 0, 0}, Dict(dictText), std::move(data));
  }
};

}  // namespace paglex::core::testing
