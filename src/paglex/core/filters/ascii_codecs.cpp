/*
 * Converts between raw bytes and three stream encodings: hex, base-85 and run-length. The decoders
 * walk the input once, keep an unfinished group in local variables and test maxOut before each
 * write, so a failure returns an error and no partial output. The hex and base-85 decoders finish
 * a pending group after their loop, whether or not the end marker came, while the run-length
 * decoder succeeds only at its marker. The encoders take no cap and append the end markers
 * themselves.
 */
#include "paglex/core/filters/ascii_codecs.h"

#include <algorithm>
#include <string>

#include "common/quote.h"
#include "common/utf.h"
#include "paglex/core/byte_class.h"

namespace paglex::core {
namespace {

// Writes the first `count` bytes of a big-endian 32-bit value.
void putGroup(ByteBuffer& out, std::uint32_t v, int count) {
  // A count below 4 drops the low bytes, which is how a partial base-85 group is cut to its
  // length.
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(v >> (24 - 8 * i)));
}

// "invalid ascii hex character (", the byte printed as the character of
// that code, ")", so a byte above 0x7F gives its UTF-8 form and the text stays
// valid UTF-8; a control is escaped.
common::Error invalidHexCharacter(std::uint8_t c) {
  std::string character;
  common::AppendUtf8(character, c);
  return common::Error("invalid ascii hex character (" + common::EchoName(character) + ")");
}

std::uint32_t groupValue(const std::uint8_t* digits) {
  std::uint32_t v = 0;
  // Five digits of 84 make 85^5 - 1 = 4437053124, which is more than 32 bits hold and wraps to
  // 142085828.
  for (int i = 0; i < 5; ++i) v = v * 85 + digits[i];  // modulo 2^32 by unsigned wrap
  return v;
}

}  // namespace

common::Result<ByteBuffer> AsciiHexDecode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  // The cap bounds the reservation too, so a long input can't reserve much more than it may
  // produce.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxOut, in.size() / 2 + 1)));
  // -1 means that no first digit is pending; 0 can't serve, being a valid digit. White space
  // leaves the value alone, so it may split a pair.
  int high = -1;
  for (std::uint8_t c : in) {
    if (IsWhiteSpace(c)) continue;
    if (c == '>') break;
    int v = HexValue(c);
    if (v < 0) return invalidHexCharacter(c);
    if (high < 0) {
      high = v;
      continue;
    }
    if (out.size() >= maxOut) return errDecodedTooLarge;
    out.push_back(static_cast<char>((high << 4) | v));
    high = -1;
  }
  // At ">", or at the end of data that lacks it: an odd last digit is
  // padded with 0.
  if (high >= 0) {
    // The padded byte counts against the cap as well: a final "7" becomes 0x70.
    if (out.size() >= maxOut) return errDecodedTooLarge;
    out.push_back(static_cast<char>(high << 4));
  }
  return out;
}

common::Result<ByteBuffer> Ascii85Decode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxOut, in.size() / 5 * 4 + 4)));
  std::uint8_t digits[5];
  int k = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    std::uint8_t c = in[i++];
    if (IsWhiteSpace(c)) continue;
    if (c == '~') {
      // The ">" must follow at once; even white space after "~" is an error.
      if (i < in.size() && in[i] == '>') {
        break;
      }
      return errAscii85InvalidCode;
    }
    // Inside a group "z" falls through to the range test and fails, as it lies above "u".
    if (c == 'z' && k == 0) {
      // out.size() never exceeds maxOut, so this subtraction can't wrap.
      if (maxOut - out.size() < 4) return errDecodedTooLarge;
      putGroup(out, 0, 4);
      continue;
    }
    if (c < '!' || c > 'u') return errAscii85InvalidCode;
    digits[k++] = static_cast<std::uint8_t>(c - '!');
    if (k == 5) {
      if (maxOut - out.size() < 4) return errDecodedTooLarge;
      putGroup(out, groupValue(digits), 4);
      k = 0;
    }
  }
  // A missing "~>" ends the last group the same way.
  if (k > 1) {
    // Padding with the highest digit makes up for the digits cut off. "5l" has digits 20 and 75:
    // padded with 84 the group's top byte is 0x41, the byte encoded, while padding with 0 would
    // give 0x40.
    for (int j = k; j < 5; ++j) digits[j] = 84;
    if (maxOut - out.size() < static_cast<std::uint64_t>(k - 1)) return errDecodedTooLarge;
    putGroup(out, groupValue(digits), k - 1);
  }
  return out;
}

common::Result<ByteBuffer> RunLengthDecode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  std::size_t i = 0;
  for (;;) {
    if (i >= in.size()) return errEOF;
    std::uint8_t len = in[i++];
    if (len == 128) return out;
    if (len < 128) {
      std::size_t n = std::size_t{len} + 1;
      // A literal list cut short fails as a whole; its available bytes aren't returned.
      if (in.size() - i < n) return errEOF;
      if (maxOut - out.size() < n) return errDecodedTooLarge;
      out.append(reinterpret_cast<const char*>(in.data()) + i, n);
      i += n;
    } else {
      std::size_t n = 257 - std::size_t{len};
      if (i >= in.size()) return errEOF;
      if (maxOut - out.size() < n) return errDecodedTooLarge;
      out.append(n, static_cast<char>(in[i++]));
    }
  }
}

ByteBuffer AsciiHexEncode(common::Bytes in) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  ByteBuffer out;
  out.reserve(in.size() * 3 + 1);
  for (std::uint8_t b : in) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
    out.push_back(' ');
  }
  out.push_back('>');
  return out;
}

std::array<std::uint8_t, 5> base256Tobase85(std::uint32_t value) {
  std::array<std::uint8_t, 5> digits{};
  // The remainder is the least significant digit, so the array fills from the back: 0x41000000
  // gives 20, 75, 61, 75, 65.
  for (int i = 4; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value % 85);
    value /= 85;
  }
  return digits;
}

ByteBuffer Ascii85Encode(common::Bytes in) {
  ByteBuffer out;
  out.reserve(in.size() / 4 * 5 + 7);
  for (std::size_t i = 0; i < in.size(); i += 4) {
    std::size_t n = std::min<std::size_t>(4, in.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) v = (v << 8) | (j < n ? in[i + j] : 0u);
    // Only a full group may become "z", which decodes to four bytes. A single trailing zero byte
    // is written as "!!".
    if (n == 4 && v == 0) {
      out.push_back('z');
      continue;
    }
    auto digits = base256Tobase85(v);
    for (std::size_t j = 0; j < n + 1; ++j) out.push_back(static_cast<char>('!' + digits[j]));
  }
  out += "~>";
  return out;
}

namespace {

// The run-length writer: pending literals and the current run.
class runLengthWriter {
 public:
  explicit runLengthWriter(ByteBuffer& out) : out_(out) {}
  void FlushLiterals() {
    // The list can be empty when its only byte has just been moved into a run; writing a length
    // byte then would corrupt the output.
    if (literals_.empty()) return;
    out_.push_back(static_cast<char>(literals_.size() - 1));
    out_ += literals_;
    literals_.clear();
  }
  void Run(int length, std::uint8_t byte) {
    // Length 2 gives 255 and 127 gives 130. Length 1 gives 256, masked to 0, which decodes as a
    // literal of one byte. Length 0 must not be passed.
    out_.push_back(static_cast<char>((257 - length) & 0xff));
    out_.push_back(static_cast<char>(byte));
  }
  ByteBuffer& Literals() { return literals_; }

 private:
  ByteBuffer& out_;
  ByteBuffer literals_;
};

}  // namespace

ByteBuffer RunLengthEncode(common::Bytes in) {
  constexpr std::size_t kMaxLength = 127;
  ByteBuffer out;
  if (in.empty()) return out;
  out.reserve(in.size() + in.size() / kMaxLength + 2);
  runLengthWriter w(out);
  std::uint8_t prev = in[0];
  // Counts the copies of prev not yet written. It is 0 when prev is already in the literals or in
  // the output, so a run and pending literals don't exist together.
  int run = 1;
  for (std::size_t i = 1; i < in.size(); ++i) {
    std::uint8_t b = in[i];
    if (b == prev) {
      // For "ABB" the literals hold "AB" at the second B: B is taken back, "A" is flushed, and the
      // run starts at 1 and grows to 2.
      if (!w.Literals().empty()) {
        w.Literals().pop_back();  // the last literal opens the run
        w.FlushLiterals();
        run = 1;
      }
      if (++run == static_cast<int>(kMaxLength)) {
        w.Run(run, b);
        run = 0;
      }
    } else {
      if (run == 1) {
        // A run of one is cheaper as a literal, so prev opens a new list, which b then joins.
        w.Literals().assign(1, static_cast<char>(prev));
      } else if (run > 1) {
        w.Run(run, prev);
      }
      run = 0;
      w.Literals().push_back(static_cast<char>(b));
      if (w.Literals().size() == kMaxLength) w.FlushLiterals();
    }
    prev = b;
  }
  if (!w.Literals().empty()) {
    w.FlushLiterals();
  } else if (run > 0) {
    w.Run(run, prev);  // a lone last byte: 0 and the byte, a literal of one
  }
  out.push_back(static_cast<char>(128));
  return out;
}

}  // namespace paglex::core
