/*
 * Decodes property values from little-endian bytes and renders them as text. The decoders check
 * that enough bytes are there before they read, and return either an owned value or errCoerce. A
 * value's Length must agree with the bytes its decoder used, because MakeVector steps from one
 * element to the next by it. The String methods work later from the stored fields alone, so a NaN
 * date or a large decimal scale is handled there and not while decoding.
 */
#include "fileText/msoleps/types/types.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "common/utf.h"

namespace fileText::msoleps::types {

namespace {

// Gives the fewest digits that read back as the same Float, without an exponent: 1e20 becomes
// 100000000000000000000. Float must stay the value's own type, since widening a float to double
// first would bring out extra digits.
template <typename Float>
std::string shortestFixed(Float v) {
  // Fixed notation needs over 300 characters for the largest and smallest doubles, so a buffer
  // sized for exponent notation would be too short.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return "NaN";
  return std::string(buf, r.ptr);
}

std::string formatTime(std::time_t t, bool local) {
  std::tm tm{};
  if (local) {
    localtime_r(&t, &tm);
  } else {
    gmtime_r(&t, &tm);
  }
  char buf[64];
  std::strftime(buf, sizeof buf, local ? "%Y-%m-%d %H:%M:%S %z %Z" : "%Y-%m-%d %H:%M:%S +0000 UTC", &tm);
  return buf;
}

// Raw sets the width read and the sign: the byte FF becomes -1 as int8_t and 255 as uint8_t.
template <typename Value, typename Raw>
common::Result<TypePtr> makeInt(common::Bytes b, const char* name) {
  if (b.size() < sizeof(Raw)) return errCoerce;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(Raw); ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  return TypePtr(std::make_unique<Value>(static_cast<Raw>(v), name));
}

// Does no bounds check: the caller must know that off + width bytes are there.
std::uint64_t le(common::Bytes b, std::size_t off, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(b[off + i]) << (8 * i);
  return v;
}

double leDouble(common::Bytes b) {
  std::uint64_t bits = le(b, 0, 8);
  double d;
  // Copies the bit pattern; a cast would convert the integer's numeric value instead.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

std::string R4::String() const { return shortestFixed(value); }
std::string R8::String() const { return shortestFixed(value); }
// The stored count is scaled down by 10000, so 12345 prints as $1.2345. A minus sign comes after
// the dollar sign.
std::string Currency::String() const { return "$" + shortestFixed(static_cast<double>(value) / 10000); }

// A value of 25569.5 is half a day past 1970-01-01, or 43200 seconds, and prints as 1970-01-01
// 12:00:00 +0000 UTC.
std::string Date::String() const {
  // 25569 days separate 1899-12-30 from 1970-01-01.
  double seconds = (value - 25569.0) * 86400.0;
  // Must come before the clamp: fmin ignores a NaN operand and would turn it into the upper bound.
  if (std::isnan(seconds)) seconds = 0;
  // Limits the result to the years 1 to 9999, which also keeps infinities and huge values out of
  // the cast to time_t.
  seconds = std::fmax(std::fmin(seconds, 253402300799.0), -62135596800.0);
  // floor rounds down before 1970 too: -0.5 becomes -1, the last second of 1969, where a plain
  // cast would give 0.
  return formatTime(static_cast<std::time_t>(std::floor(seconds)), false);
}

std::string CodeString::String() const {
  // 1200 is the code page number of little-endian UTF-16. Under any other id, including the 0 that
  // MakeCodeString sets, the bytes come back unconverted.
  if (id == 1200) {
    std::string out;
    common::Utf16Decoder dec(out);
    // A last odd byte is left out, since it cannot form a unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      auto u = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                          static_cast<std::uint8_t>(bytes[i + 1]) << 8);
      if (u == 0) break;
      dec.Put(u);
    }
    dec.Flush();
    return out;
  }
  // Without a zero byte find returns npos, and substr then takes the whole string.
  return bytes.substr(0, bytes.find('\0'));
}

std::string Decimal::String() const {
  // Exact: the 96-bit magnitude divided by 10^scale, with 20 fraction digits,
  // the last one rounded half away from zero.
  unsigned __int128 n = (static_cast<unsigned __int128>(high) << 64) | low;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  std::size_t fracLen = scale;
  // Leaves at least one digit before the point: magnitude 5 with scale 2 becomes 005, which splits
  // into 0 and 05.
  if (digits.size() <= fracLen) digits.insert(0, fracLen - digits.size() + 1, '0');
  std::string intPart = digits.substr(0, digits.size() - fracLen);
  std::string frac = digits.substr(digits.size() - fracLen);
  constexpr std::size_t kDigits = 20;
  if (frac.size() > kDigits) {
    bool roundUp = frac[kDigits] >= '5';
    frac.resize(kDigits);
    if (roundUp) {
      // Both parts are joined so that a carry can cross the point. A 9 followed by twenty 9s turns
      // to all zeros, gains a leading 1 and is split again as 10 and twenty zeros.
      std::string all = intPart + frac;
      int i = static_cast<int>(all.size()) - 1;
      for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i) all[static_cast<std::size_t>(i)] = '0';
      if (i < 0) {
        all.insert(all.begin(), '1');
      } else {
        ++all[static_cast<std::size_t>(i)];
      }
      intPart = all.substr(0, all.size() - kDigits);
      frac = all.substr(all.size() - kDigits);
    }
  } else {
    frac.append(kDigits - frac.size(), '0');
  }
  // Tested after rounding, so a tiny negative value that rounds to nothing prints without a minus
  // sign.
  bool zero = intPart.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
  std::string sign = (this->sign == 0x80 && !zero) ? "-" : "";
  return sign + intPart + "." + frac;
}

std::string UnicodeString::String() const {
  std::string out;
  common::Utf16Decoder dec(out);
  for (std::uint16_t u : units) {
    if (u == 0) break;
    dec.Put(u);
  }
  dec.Flush();
  return out;
}

// Ticks are cut to whole seconds and moved from the 1601 epoch to the 1970 one; 116444736000000000
// ticks give exactly 0. Earlier times print as 1970 began. The text is in local time, so it
// depends on the machine's time zone.
std::string FileTime::String() const {
  std::uint64_t ticks = (static_cast<std::uint64_t>(High) << 32) | Low;
  constexpr std::uint64_t kUnixEpochSeconds = 11644473600ull;
  std::uint64_t seconds = ticks / 10000000ull;
  std::time_t unix = seconds < kUnixEpochSeconds ? 0 : static_cast<std::time_t>(seconds - kUnixEpochSeconds);
  return formatTime(unix, true);
}

// Starts at 4 for the element count, so a vector of three Int16 values reports 10.
std::int64_t Vector::Length() const {
  std::int64_t n = 4;
  for (const auto& e : elements) n += e->Length();
  return n;
}

common::Result<TypePtr> MakeI1(common::Bytes b) { return makeInt<I1, std::int8_t>(b, "Int8"); }
common::Result<TypePtr> MakeUI1(common::Bytes b) { return makeInt<UI1, std::uint8_t>(b, "Uint8"); }
common::Result<TypePtr> MakeI2(common::Bytes b) { return makeInt<I2, std::int16_t>(b, "Int16"); }
common::Result<TypePtr> MakeUI2(common::Bytes b) { return makeInt<UI2, std::uint16_t>(b, "Uint16"); }
common::Result<TypePtr> MakeI4(common::Bytes b) { return makeInt<I4, std::int32_t>(b, "Int32"); }
common::Result<TypePtr> MakeUI4(common::Bytes b) { return makeInt<UI4, std::uint32_t>(b, "Uint32"); }
common::Result<TypePtr> MakeI8(common::Bytes b) { return makeInt<I8, std::int64_t>(b, "Int64"); }
common::Result<TypePtr> MakeUI8(common::Bytes b) { return makeInt<UI8, std::uint64_t>(b, "Uint64"); }

common::Result<TypePtr> MakeR4(common::Bytes b) {
  if (b.size() < 4) return errCoerce;
  auto bits = static_cast<std::uint32_t>(le(b, 0, 4));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return TypePtr(std::make_unique<R4>(f));
}

common::Result<TypePtr> MakeR8(common::Bytes b) {
  if (b.size() < 8) return errCoerce;
  return TypePtr(std::make_unique<R8>(leDouble(b)));
}

common::Result<TypePtr> MakeCurrency(common::Bytes b) {
  if (b.size() < 8) return errCoerce;
  return TypePtr(std::make_unique<Currency>(static_cast<std::int64_t>(le(b, 0, 8))));
}

common::Result<TypePtr> MakeDate(common::Bytes b) {
  if (b.size() < 8) return errCoerce;
  return TypePtr(std::make_unique<Date>(leDouble(b)));
}

common::Result<TypePtr> MakeCodeString(common::Bytes b) {
  if (b.size() < 4) return errCoerce;
  std::uint64_t size = le(b, 0, 4);
  // The size check above keeps this subtraction from wrapping below zero.
  if (size > b.size() - 4) return errCoerce;
  return TypePtr(std::make_unique<CodeString>(std::string(common::AsStringView(b.subspan(4, size))), 0));
}

// Accepts just the two patterns 0 and 0xFFFF; other values are an error and not taken as true.
common::Result<TypePtr> MakeBool(common::Bytes b) {
  if (b.size() < 2) return errCoerce;
  std::uint64_t v = le(b, 0, 2);
  if (v != 0 && v != 0xFFFF) return errCoerce;
  return TypePtr(std::make_unique<Bool>(v == 0xFFFF));
}

// Bytes 0 and 1 are skipped. The upper 32 bits of the magnitude come before the lower 64, each
// part little-endian.
common::Result<TypePtr> MakeDecimal(common::Bytes b) {
  if (b.size() < 16) return errCoerce;
  auto d = std::make_unique<Decimal>();
  d->scale = b[2];
  d->sign = b[3];
  d->high = static_cast<std::uint32_t>(le(b, 4, 4));
  d->low = le(b, 8, 8);
  return TypePtr(std::move(d));
}

common::Result<TypePtr> MakeUnicode(common::Bytes b) {
  if (b.size() < 4) return errCoerce;
  std::uint64_t count = le(b, 0, 4);
  // The count is in 16-bit units, not bytes: 7 bytes leave room for one. Checking it before the
  // vector is allocated keeps a huge count from claiming memory the data could not fill.
  if (count > (b.size() - 4) / 2) return errCoerce;
  std::vector<std::uint16_t> units(count);
  for (std::uint64_t i = 0; i < count; ++i) units[i] = static_cast<std::uint16_t>(le(b, 4 + 2 * i, 2));
  return TypePtr(std::make_unique<UnicodeString>(std::move(units)));
}

common::Result<TypePtr> MakeFileTime(common::Bytes b) {
  if (b.size() < 8) return errCoerce;
  return TypePtr(std::make_unique<FileTime>(static_cast<std::uint32_t>(le(b, 0, 4)),
                                            static_cast<std::uint32_t>(le(b, 4, 4))));
}

common::Result<TypePtr> MakeGuid(common::Bytes b) {
  if (b.size() < 16) return errCoerce;
  return TypePtr(std::make_unique<GuidValue>(makeGuid(b, ByteOrder::kLittle)));
}

// Each element's decoder sees all the remaining bytes, and its Length tells where the next one
// starts: two Int16 values are read at offsets 4 and 6. A count of 0 gives an empty vector.
common::Result<TypePtr> MakeVector(MakeType decoder, common::Bytes b) {
  if (b.size() < 4) return errCoerce;
  std::uint64_t count = le(b, 0, 4);
  auto vec = std::make_unique<Vector>();
  std::uint64_t pos = 4;
  // Every element takes at least one byte, so the data bounds the loop.
  for (std::uint64_t i = 0; i < count; ++i) {
    if (pos >= b.size()) return errCoerce;
    auto elem = decoder(b.subspan(pos));
    // The element's own error is dropped, so an unknown type inside a variant element is reported
    // as errCoerce.
    if (!elem.ok()) return errCoerce;
    std::int64_t len = (*elem)->Length();
    // A length of zero would leave pos where it is and let a large count loop without using up
    // data.
    if (len <= 0 || static_cast<std::uint64_t>(len) > b.size() - pos) return errCoerce;
    pos += static_cast<std::uint64_t>(len);
    vec->elements.push_back(std::move(*elem));
  }
  return TypePtr(std::move(vec));
}

}  // namespace fileText::msoleps::types
