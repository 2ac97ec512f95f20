/*
 * Finds the encoding of a text and converts it to UTF-8. LoadEncodingStr reads a file, settles two
 * byte-order marks itself and, when asked to detect, passes the name from DetermineEncoding to
 * DecodeToUtf8, which picks a generated table, a decoder of this library or an ICU converter.
 * Names are compared exactly as lower-case WHATWG names, so a label found in a document has to go
 * through LookupEncodingLabel first.
 */
#include "util/encoding_str.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/utf.h"
#include "util/code_page.h"
#include "util/file_helper.h"
#include "util/hz_code.h"
#include "util/whatwg_tables.h"

namespace util {
namespace {

constexpr std::size_t kSniffBytes = 1024;

bool isAsciiSpace(char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

const whatwg::SingleByteTable* singleByteTable(std::string_view name) {
  for (std::size_t i = 0; i < whatwg::kSingleByteTableCount; ++i) {
    if (name == whatwg::kSingleByteTables[i].name) return &whatwg::kSingleByteTables[i];
  }
  return nullptr;
}

// The multi-byte encodings without a generated table, by their ICU names.
const char* icuConverterName(std::string_view name) {
  // The names for shift_jis and euc-kr select the Windows supersets, which is what the WHATWG
  // labels mean in practice.
  if (name == "big5") return "Big5-HKSCS";
  if (name == "shift_jis") return "windows-31j";
  if (name == "euc-jp") return "EUC-JP";
  if (name == "iso-2022-jp") return "ISO-2022-JP";
  if (name == "euc-kr") return "windows-949";
  return nullptr;
}

common::Result<std::string> decodeWithIcu(std::string_view bytes, const char* converterName) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> cnv(ucnv_open(converterName, &status), &ucnv_close);
  if (U_FAILURE(status)) return common::Error(std::string("encoding: cannot open converter ") + converterName);
  if (bytes.empty()) return std::string();
  // Malformed input is substituted (ICU's default callback), never an error.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 4)) return common::Error("encoding: input too large");
  // The size limit above keeps this cast in range, and even output four times as long as the input
  // still fits an int32_t.
  auto srcLen = static_cast<int32_t>(bytes.size());
  status = U_ZERO_ERROR;
  // With no target buffer this call only measures: ICU returns the length needed and reports a
  // buffer overflow, which is the expected outcome here and not an error.
  int32_t need = ucnv_toAlgorithmic(UCNV_UTF8, cnv.get(), nullptr, 0, bytes.data(), srcLen, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return common::Error("encoding: decoding failed");
  std::string out(static_cast<std::size_t>(need), '\0');
  // ICU functions return at once when handed a failure status, so the overflow from the measuring
  // call must be cleared before the second pass.
  status = U_ZERO_ERROR;
  // The second pass has to start from the initial state, which matters for a stateful encoding
  // such as ISO-2022-JP.
  ucnv_resetToUnicode(cnv.get());
  int32_t got = ucnv_toAlgorithmic(UCNV_UTF8, cnv.get(), out.data(), need, bytes.data(), srcLen, &status);
  // The buffer holds exactly `need` bytes with no room for a terminating NUL; ICU mentions that as
  // a warning, and the text is complete all the same.
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return common::Error("encoding: decoding failed");
  out.resize(static_cast<std::size_t>(std::max<int32_t>(got, 0)));
  return out;
}

}  // namespace

std::string LookupEncodingLabel(std::string_view label) {
  while (!label.empty() && isAsciiSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && isAsciiSpace(label.back())) label.remove_suffix(1);
  std::string key(label);
  // Lower-cased by hand so that the locale has no influence and bytes outside A..Z stay as they
  // are.
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  const whatwg::Label* begin = whatwg::kLabels;
  const whatwg::Label* end = begin + whatwg::kLabelCount;
  // The binary search relies on kLabels being sorted in strcmp order; a label added out of order
  // could be missed.
  auto it = std::lower_bound(begin, end, key,
                             [](const whatwg::Label& l, const std::string& k) { return std::strcmp(l.label, k.c_str()) < 0; });
  // lower_bound gives the first label not less than the key, so equality is still to be tested.
  // This comparison covers the key's full length, so a key with an embedded NUL, which strcmp cuts
  // short, does not match.
  if (it != end && key == it->label) return it->name;
  return "";
}

namespace {

// Drops an incomplete sequence at the end (sniffed bytes may cut a
// character); a complete one stays.
std::string_view withoutCutTail(std::string_view bytes) {
  // Three bytes are enough, since a cut sequence is at most one short of four. For a tail E4 BD,
  // the second step back finds E4, which needs 3 bytes but has 2, so both go; E4 BD A0 is complete
  // and stays.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (b < 0x80) break;
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (back < need) bytes.remove_suffix(back);
    break;
  }
  return bytes;
}

bool hasHighByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Some byte >= 0x80 and valid UTF-8, a cut sequence at the end aside.
bool isUtf8WithHighBytes(std::string_view bytes) {
  // Trimming comes first, so a text whose only high bytes belong to the cut sequence does not
  // count as UTF-8 here.
  bytes = withoutCutTail(bytes);
  return hasHighByte(bytes) && common::IsValidUtf8(bytes);
}

}  // namespace

bool IsUtf8Text(std::string_view bytes) { return common::IsValidUtf8(withoutCutTail(bytes)); }

std::string DetermineEncoding(std::string_view data) {
  std::string_view head = data.substr(0, std::min(data.size(), kSniffBytes));
  if (head.starts_with("\xEF\xBB\xBF")) return "utf-8";
  if (head.starts_with("\xFE\xFF")) return "utf-16be";
  if (head.starts_with("\xFF\xFE")) return "utf-16le";
  std::string declared = PrescanMetaCharset(head);
  if (!declared.empty()) return declared;
  if (isUtf8WithHighBytes(head)) return "utf-8";
  // An ASCII head says nothing of the rest: a file that is UTF-8 throughout
  // (an English header, then Chinese further down) is UTF-8. A character
  // cut by the end of the head counts with the rest.
  if (!hasHighByte(withoutCutTail(head)) && data.size() > head.size() && isUtf8WithHighBytes(data)) return "utf-8";
  // Also reached when the head holds high bytes that are not valid UTF-8; the rest of the data is
  // then not examined.
  return "windows-1252";
}

common::Result<std::string> DecodeToUtf8(std::string_view bytes, std::string_view name) {
  if (name == "utf-8") return std::string(bytes);
  if (const auto* table = singleByteTable(name)) return SingleByteToUtf8(bytes, table->high);
  if (name == "gbk") return GbkToUtf8Bytes(bytes);
  if (name == "gb18030") return Gb18030ToUtf8(bytes);
  if (name == "utf-16le") return common::Utf16LEToUtf8(bytes);
  if (name == "utf-16be") return common::Utf16BEToUtf8(bytes);
  if (name == "x-user-defined") {
    std::string out;
    // The high half moves to the private use area: 0x80 becomes U+F780 and 0xFF becomes U+F7FF.
    for (char ch : bytes) {
      auto b = static_cast<unsigned char>(ch);
      if (b < 0x80) out += ch;
      else common::AppendUtf8(out, 0xF780 + (b - 0x80));
    }
    return out;
  }
  if (name == "replacement") {
    // The whole input collapses into a single U+FFFD, however long it is; only empty input gives
    // empty text.
    std::string out;
    if (!bytes.empty()) common::AppendUtf8(out, common::kReplacementChar);
    return out;
  }
  if (const char* icuName = icuConverterName(name)) return decodeWithIcu(bytes, icuName);
  return common::Error("encoding: unsupported encoding " + std::string(name));
}

common::Result<std::string> LoadEncodingStr(const std::string& path, bool detect) {
  std::string data = TRY(ReadWholeFile(path));
  std::string_view view = data;
  if (view.starts_with("\xEF\xBB\xBF")) return data;
  if (view.starts_with("\xFF\xFE")) return U16ToUtf8(view);  // FF FE becomes EF BB BF
  if (!detect || data.empty()) return data;
  std::string name = DetermineEncoding(view);
  // `data` already is the result, and DecodeToUtf8 would only copy it.
  if (name == "utf-8") return data;
  return DecodeToUtf8(view, name);
}

}  // namespace util
