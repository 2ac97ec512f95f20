#include "fileText/rtf/code_pages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <string_view>

#include "common/utf.h"
#include "fileText/rtf/johab.h"
#include "util/code_page.h"
#include "util/hz_code.h"

namespace fileText::rtf {
namespace {

constexpr int kGbkCodePage = 936;
constexpr int kWansungCodePage = 949;
constexpr int kJohabCodePage = 1361;

// The character of the high half's byte `b` in `high` (0 = none).
void appendHigh(const std::uint16_t* high, std::uint8_t b, std::string& out) {
  if (b < 0x80) {
    out += static_cast<char>(b);
    return;
  }
  char32_t cp = high[b - 0x80];
  common::AppendUtf8(out, cp != 0 ? cp : common::kReplacementChar);
}

class TablePage final : public CodePage {
 public:
  explicit TablePage(const std::uint16_t* high) : high_(high) {}
  bool IsLead(std::uint8_t) const override { return false; }
  void Single(std::uint8_t b, std::string& out) override { appendHigh(high_, b, out); }
  void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) override {
    Single(lead, out);
    Single(trail, out);
  }

 private:
  const std::uint16_t* high_;
};

// GBK through the decoder the rest of the tree uses for it.
class GbkPage final : public CodePage {
 public:
  bool IsLead(std::uint8_t b) const override { return b >= 0x81 && b <= 0xFE; }
  void Single(std::uint8_t b, std::string& out) override {
    const char single = static_cast<char>(b);
    out += util::GbkToUtf8Bytes(std::string_view(&single, 1));
  }
  void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) override {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    out += util::GbkToUtf8Bytes(std::string_view(pair, 2));
  }
};

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// The character of `bytes` alone, as one UTF-16 unit or a surrogate pair;
// false when they make no single character of the page. (So a byte gives at
// most three bytes of UTF-8, a pair at most four.)
bool decode(UConverter* cnv, std::string_view bytes, std::u16string& units) {
  ucnv_resetToUnicode(cnv);
  UChar buf[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(cnv, buf, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || n <= 0 || n > 2) return false;
  if (n == 2 && !(buf[0] >= 0xD800 && buf[0] <= 0xDBFF && buf[1] >= 0xDC00 && buf[1] <= 0xDFFF)) return false;
  if (bytes.size() == 1 && n != 1) return false;
  units.assign(buf, buf + n);
  return true;
}

void appendUnits(const std::u16string& units, std::string& out) {
  for (std::size_t i = 0; i < units.size();) {
    char32_t c = units[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < units.size() && units[i] >= 0xDC00 && units[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = common::kReplacementChar;
    }
    common::AppendUtf8(out, c);
  }
}

// A double-byte page of ICU: its lead bytes and the characters of its single
// bytes are read once; pairs are decoded as they come.
class IcuDoubleBytePage final : public CodePage {
 public:
  IcuDoubleBytePage(Converter cnv, const std::array<UBool, 256>& leads) : cnv_(std::move(cnv)) {
    for (int b = 0; b < 256; ++b) lead_[b] = leads[b] != 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      if (!lead_[b] && decode(cnv_.get(), std::string_view(&byte, 1), units_)) {
        single_[b - 0x80].clear();
        appendUnits(units_, single_[b - 0x80]);
      } else {
        single_[b - 0x80] = "\xEF\xBF\xBD";
      }
    }
  }
  bool IsLead(std::uint8_t b) const override { return lead_[b]; }
  void Single(std::uint8_t b, std::string& out) override {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += single_[b - 0x80];
    }
  }
  void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) override {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    if (decode(cnv_.get(), std::string_view(pair, 2), units_)) {
      appendUnits(units_, out);
    } else {
      common::AppendUtf8(out, common::kReplacementChar);
    }
  }

 private:
  Converter cnv_;
  std::array<bool, 256> lead_{};
  std::array<std::string, 128> single_;
  std::u16string units_;  // scratch
};

// A single-byte page of ICU, read once into a table like the built-in ones.
class IcuSingleBytePage final : public CodePage {
 public:
  explicit IcuSingleBytePage(UConverter* cnv) {
    std::u16string units;
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      high_[b - 0x80] = decode(cnv, std::string_view(&byte, 1), units) && units.size() == 1 ? units[0] : 0;
      if (high_[b - 0x80] >= 0xD800 && high_[b - 0x80] <= 0xDFFF) high_[b - 0x80] = 0;
    }
  }
  bool IsLead(std::uint8_t) const override { return false; }
  void Single(std::uint8_t b, std::string& out) override { appendHigh(high_.data(), b, out); }
  void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) override {
    Single(lead, out);
    Single(trail, out);
  }

 private:
  std::array<std::uint16_t, 128> high_{};
};

Converter openConverter(int number) {
  for (const char* prefix : {"windows-", "cp"}) {
    std::string name = prefix + std::to_string(number);
    UErrorCode status = U_ZERO_ERROR;
    Converter cnv(ucnv_open(name.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status) || cnv == nullptr) continue;
    // Bytes without a character are faults, not substitutes.
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_SUCCESS(status)) return cnv;
  }
  return Converter(nullptr, &ucnv_close);
}

std::unique_ptr<CodePage> openIcuPage(int number) {
  Converter cnv = openConverter(number);
  if (cnv == nullptr) return nullptr;
  if (ucnv_getMaxCharSize(cnv.get()) == 1) return std::make_unique<IcuSingleBytePage>(cnv.get());
  // Pages of up to two bytes a character whose lead bytes ICU can tell;
  // others (UTF-8, GB 18030, stateful pages) are not read here.
  if (ucnv_getMaxCharSize(cnv.get()) != 2) return nullptr;
  std::array<UBool, 256> leads{};
  UErrorCode status = U_ZERO_ERROR;
  ucnv_getStarters(cnv.get(), leads.data(), &status);
  if (U_FAILURE(status)) return nullptr;
  return std::make_unique<IcuDoubleBytePage>(std::move(cnv), leads);
}

}  // namespace

int CharsetCodePage(std::int64_t charset) {
  switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

CodePages::CodePages() = default;
CodePages::~CodePages() = default;

CodePage* CodePages::Get(int number) {
  for (auto& [n, page] : open_) {
    if (n == number) return page.get();
  }
  std::unique_ptr<CodePage> page;
  if (number == kGbkCodePage) {
    page = std::make_unique<GbkPage>();
  } else if (number == kJohabCodePage) {
    // Not among ICU's pages: built here over the page of its symbols.
    if (CodePage* wansung = Get(kWansungCodePage)) page = MakeJohabPage(*wansung);
  } else if (const std::uint16_t* high = util::SingleByteCodePage(number)) {
    page = std::make_unique<TablePage>(high);
  } else if (number > 0) {
    page = openIcuPage(number);
  }
  if (page == nullptr) return nullptr;
  open_.emplace_back(number, std::move(page));
  return open_.back().second.get();
}

}  // namespace fileText::rtf
