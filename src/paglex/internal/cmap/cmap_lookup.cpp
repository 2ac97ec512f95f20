// Splitting shown strings into codes, the lookups and the inverse maps.
#include <algorithm>

#include "common/utf.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/internal/cmap/cmap_internal.h"

namespace paglex::internal::cmap {
namespace {
constexpr std::string_view kReplacementText = "\xEF\xBF\xBD";
}  // namespace

// Must run after the last mapping is set and before the first reverse lookup: inverse() builds its
// maps once, and while finished_ is false it builds empty ones.
void CMap::finish() {
  codeToCID_.Freeze();
  codeToUnicode_.Freeze();
  std::stable_sort(codespaces_.begin(), codespaces_.end(),
                   [](const Codespace& a, const Codespace& b) { return a.Low < b.Low; });
  finished_ = true;
}

const CMap::inverseMaps& CMap::inverse() const {
  // Built on the first reverse lookup and then kept; call_once makes threads that share a const
  // CMap wait for a single build.
  std::call_once(inverse_.once, [this] {
    auto maps = std::make_unique<inverseMaps>();
    if (finished_) {
      maps->cidToCode.reserve(codeToCID_.size());
      for (const auto [code, cid] : codeToCID_) {
        auto [value, inserted] = maps->cidToCode.tryInsert(cid, code);
        // When several codes share a CID the lowest wins: with 0x20 and 0xA0 both at CID 1,
        // CIDToCharcode(1) gives 0x20.
        if (!inserted && code < *value) *value = code;
      }
      maps->cidToCode.Freeze();
      maps->unicodeToCode.reserve(codeToUnicode_.size());
      for (const auto [code, text] : codeToUnicode_) {
        auto [it, inserted] = maps->unicodeToCode.try_emplace(std::string(text), code);
        if (!inserted && code < it->second) it->second = code;
      }
    }
    inverse_.maps = std::move(maps);
  });
  return *inverse_.maps;
}

bool CMap::inCodespace(CharCode code, int numBytes) const {
  // Compares the code as one number, not byte by byte: 0x81FF lies in the two-byte range 8140 to
  // 9FFC although FF is above FC.
  for (const Codespace& cs : codespaces_)
    if (cs.NumBytes == numBytes && cs.Low <= code && code <= cs.High) return true;
  return false;
}

// The shortest run of leading bytes whose value lies in a range of that
// many bytes; fewer bytes than a range's length are tested against it too.
std::pair<CharCode, int> CMap::matchCode(std::string_view data) const {
  CharCode code = 0;
  int taken = 0;
  for (int len = 1; len <= 4; ++len) {
    // Once the data runs out, code and taken stay as they are while len goes on. A lone byte 41
    // against the range 0000 to FFFF fails at length 1, matches at length 2 and returns {0x41, 1},
    // so the caller does not move past the end.
    if (data.size() >= static_cast<std::size_t>(len)) {
      code = (code << 8) | static_cast<std::uint8_t>(data[len - 1]);
      taken = len;
    }
    if (inCodespace(code, len)) return {code, taken};
  }
  return {0, 0};
}

std::pair<std::vector<CharCode>, bool> CMap::BytesToCharcodes(std::string_view data,
                                                              std::vector<std::uint8_t>* lengths) const {
  std::vector<CharCode> codes;
  if (lengths != nullptr) lengths->clear();
  // With 8 bits each byte is a code and the codespaces are not consulted, so this path cannot
  // fail.
  if (nbits_ == 8) {
    codes.reserve(data.size());
    for (char b : data) codes.push_back(static_cast<std::uint8_t>(b));
    if (lengths != nullptr) lengths->assign(data.size(), 1);
    return {std::move(codes), true};
  }
  codes.reserve(data.size() / 2 + 1);
  for (std::size_t pos = 0; pos < data.size();) {
    auto [code, len] = matchCode(data.substr(pos));
    // No range fits at this position: the codes before it are returned with false, and lengths
    // holds one entry for each of them.
    if (len == 0) return {std::move(codes), false};
    codes.push_back(code);
    if (lengths != nullptr) lengths->push_back(static_cast<std::uint8_t>(len));
    pos += static_cast<std::size_t>(len);
  }
  return {std::move(codes), true};
}

Lookup<std::string_view> CMap::CharcodeToUnicode(CharCode code) const {
  const std::string* text = codeToUnicode_.find(code);
  if (text == nullptr) return {kReplacementText, false};
  // A view of the string that find returned, not a copy, so it must not outlive that string.
  return {*text, true};
}

Lookup<CharCode> CMap::CharcodeToCID(CharCode code) const {
  const CharCode* cid = codeToCID_.find(code);
  if (cid == nullptr) return {};
  return {*cid, true};
}

Lookup<CharCode> CMap::CIDToCharcode(CharCode cid) const {
  const CharCode* code = inverse().cidToCode.find(cid);
  if (code == nullptr) return {};
  return {*code, true};
}

// Gives the code whose whole destination text equals `text`, not a value from the CID map; "fi"
// matches a code mapped to both letters together, not two codes in a row.
Lookup<CharCode> CMap::StringToCID(std::string_view text) const {
  const auto& unicodeToCode = inverse().unicodeToCode;
  auto it = unicodeToCode.find(std::string(text));
  if (it == unicodeToCode.end()) return {};
  return {it->second, true};
}

common::Result<CIDSystemInfo> NewCIDSystemInfo(core::PdfObject* obj) {
  core::PdfObjectDictionary* dict = core::GetDict(obj);
  if (dict == nullptr) return common::Error(core::errTypeCheck);
  core::PdfObjectString* registry = core::GetString(dict->Get("Registry"));
  core::PdfObjectString* ordering = core::GetString(dict->Get("Ordering"));
  core::PdfObjectInteger* supplement = core::GetInt(dict->Get("Supplement"));
  if (registry == nullptr || ordering == nullptr || supplement == nullptr) return common::Error(core::errTypeCheck);
  CIDSystemInfo info;
  info.Registry = registry->Str();
  info.Ordering = ordering->Str();
  // Keeps the low 32 bits of the value: 4294967297 becomes 1.
  info.Supplement = static_cast<std::int32_t>(static_cast<std::uint32_t>(supplement->Value()));
  return info;
}

}  // namespace paglex::internal::cmap
