#include "fileText/xls/strings.h"

#include "common/utf.h"
#include "util/code_page.h"
#include "util/hz_code.h"

namespace fileText::xls {
namespace {

constexpr int kDefaultCodePage = 1251;
constexpr int kGbkCodePage = 936;

// Option byte of a BIFF8 string.
constexpr std::uint8_t kHighByte = 0x01;
constexpr std::uint8_t kExtSt = 0x04;
constexpr std::uint8_t kRichSt = 0x08;

void appendUnits(Body& body, std::size_t n, bool wide, std::u16string& out) {
  if (wide) {
    common::Bytes b = body.Take(n * 2);
    for (std::size_t k = 0; k + 1 < b.size(); k += 2) out.push_back(static_cast<char16_t>(b[k] | b[k + 1] << 8));
  } else {
    for (std::uint8_t c : body.Take(n)) out.push_back(c);
  }
}

std::string utf8Of(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  common::Utf16Decoder dec(out);
  for (char16_t u : units) dec.Put(u);
  dec.Flush();
  return out;
}

}  // namespace

std::string DecodeByteString(common::Bytes bytes, int codePage) {
  std::string_view s = common::AsStringView(bytes);
  if (codePage == kGbkCodePage) return util::GbkToUtf8Bytes(s);
  const std::uint16_t* high = util::SingleByteCodePage(codePage);
  if (high == nullptr) high = util::SingleByteCodePage(kDefaultCodePage);
  return util::SingleByteToUtf8(s, high);
}

std::string ReadString(Body& body, std::size_t n, const StringRules& rules) {
  if (rules.biff5) return DecodeByteString(body.Take(n), rules.codePage);
  if (body.AtEnd()) return {};
  std::uint8_t opt = body.U8();
  std::uint32_t runs = (opt & kRichSt) ? body.U16() : 0;
  std::uint32_t phonetic = (opt & kExtSt) ? body.U32() : 0;
  std::u16string units;
  appendUnits(body, n, (opt & kHighByte) != 0, units);
  body.Skip(std::uint64_t{runs} * 4 + phonetic);
  return utf8Of(units);
}

void SstBuilder::Start(Body& body) {
  *this = SstBuilder();
  body.U32();  // total references, not needed
  count_ = body.U32();
  fill(body);
}

void SstBuilder::Continue(Body& body) {
  std::uint64_t skip = std::min<std::uint64_t>(owedSkip_, body.Left());
  body.Skip(skip);
  owedSkip_ -= skip;
  if (owedSkip_ > 0) return;
  if (owing_) {
    if (!readPiece(body, owedChars_, owedHeader_)) return;
    finish();
  }
  fill(body);
}

void SstBuilder::fill(Body& body) {
  while (strings_.size() < count_) {
    if (body.Left() < 2) {
      body.Skip(body.Left());
      return;
    }
    std::uint16_t n = body.U16();
    current_.clear();
    if (!readPiece(body, n, true)) return;
    finish();
  }
}

bool SstBuilder::readPiece(Body& body, std::uint32_t n, bool freshHeader) {
  owing_ = true;
  owedChars_ = n;
  if (body.AtEnd()) {
    owedHeader_ = owedHeader_ || freshHeader;
    return false;
  }
  std::uint8_t opt = body.U8();
  std::uint32_t runs = owedRuns_;
  std::uint32_t phonetic = owedPhonetic_;
  if (freshHeader) {
    // A continuation repeats only the width; the counts stay those of the
    // string's first piece.
    runs = (opt & kRichSt) ? body.U16() : 0;
    phonetic = (opt & kExtSt) ? body.U32() : 0;
  }
  bool wide = (opt & kHighByte) != 0;
  std::size_t fits = body.Left() / (wide ? 2 : 1);
  std::size_t take = std::min<std::size_t>(n, fits);
  appendUnits(body, take, wide, current_);
  if (take < n) {
    body.Skip(body.Left());
    owedChars_ = n - static_cast<std::uint32_t>(take);
    owedHeader_ = false;
    owedRuns_ = static_cast<std::uint16_t>(runs);
    owedPhonetic_ = phonetic;
    return false;
  }
  std::uint64_t skip = std::uint64_t{runs} * 4 + phonetic;
  std::uint64_t here = std::min<std::uint64_t>(skip, body.Left());
  body.Skip(here);
  owedSkip_ = skip - here;
  return true;
}

void SstBuilder::finish() {
  strings_.push_back(utf8Of(current_));
  current_.clear();
  owing_ = false;
  owedChars_ = 0;
  owedHeader_ = false;
  owedRuns_ = 0;
  owedPhonetic_ = 0;
}

std::vector<std::string> SstBuilder::Take() {
  if (owing_ && !current_.empty()) strings_.push_back(utf8Of(current_));
  current_.clear();
  owing_ = false;
  return std::move(strings_);
}

}  // namespace fileText::xls
