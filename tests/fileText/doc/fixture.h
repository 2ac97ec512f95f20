// Helpers shared by the compound-file and reader tests.
#pragma once

#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fileText/filebuffer/source.h"
#include "fileText/mscfb/reader.h"

namespace fileText::doc::testing {

inline std::string FixturePath(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/doc/" + name; }

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fixture opened as a compound file; keeps the source alive.
struct OpenCfb {
  std::unique_ptr<filebuffer::FileSource> source;
  common::Result<std::unique_ptr<mscfb::Reader>> reader = common::Error("not opened");

  explicit OpenCfb(const std::string& name) {
    auto s = filebuffer::FileSource::Open(FixturePath(name));
    if (!s.ok()) {
      reader = s.error();
      return;
    }
    source = std::move(*s);
    reader = mscfb::Reader::New(*source);
  }
  mscfb::File* Find(const std::string& name) { return (*reader)->Find(name); }
  // The entry whose enclosing storages and name are "A/B/name".
  mscfb::File* FindPath(const std::string& path) {
    for (mscfb::File* f : (*reader)->Files()) {
      std::string full;
      for (const auto& p : f->Path()) full += p + "/";
      if (full + f->Name == path) return f;
    }
    return nullptr;
  }
};

inline std::string ReadWhole(mscfb::File& f) {
  std::string out(static_cast<std::size_t>(f.Size), '\0');
  auto got = f.ReadAt(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), 0);
  if (!got.ok()) return "ERROR: " + got.error().Text();
  out.resize(got->n);
  return out;
}

// A fixture and the text (or error text) a reader gives for it.
struct TextCase {
  const char* fixture;
  const char* text;
};

// Converts each fixture with a fresh `Reader`; each must give its text.
template <typename Reader>
void ExpectTexts(std::span<const TextCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    auto text = Reader().ToText(FixturePath(c.fixture));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.text);
  }
}

// Converts each fixture with a fresh `Reader`; each must fail with its text.
template <typename Reader>
void ExpectFailures(std::span<const TextCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    auto text = Reader().ToText(FixturePath(c.fixture));
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().Text(), c.text);
  }
}

// The bytes the fixture script writes for its pattern streams.
inline std::string Pattern(std::size_t n, unsigned seed) {
  std::string out(n, '\0');
  for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<char>((seed + 7 * k + (k >> 8)) & 0xFF);
  return out;
}

}  // namespace fileText::doc::testing
