#include "paglex/core/filters/flate_codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace paglex::core {
namespace {

// Output up to this size grows the buffer directly; beyond it a stream with
// a bomb-like ratio is measured first, so a bomb fails before its memory is
// committed.
constexpr std::uint64_t kDirectGrowLimit = 16ull << 20;
constexpr std::uint64_t kSuspiciousRatio = 100;
// The first output guess is four times the input and at least this much:
// small streams (fonts' maps, object streams) are many, and each guess is
// zero-filled.
constexpr std::size_t kFirstChunk = 4 << 10;

class Inflater {
 public:
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (live_) inflateEnd(&z_);
  }
  bool Init(common::Bytes in) {
    z_.next_in = const_cast<Bytef*>(in.data());
    z_.avail_in = 0;
    live_ = inflateInit(&z_) == Z_OK;
    return live_;
  }
  bool CopyFrom(Inflater& other) {
    live_ = inflateCopy(&z_, &other.z_) == Z_OK;
    return live_;
  }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool live_ = false;
};

// zlib takes 32-bit counts; feed it the input in slices.
void refillInput(z_stream& z, const std::uint8_t*& next, std::uint64_t& left) {
  if (z.avail_in != 0 || left == 0) return;
  auto n = static_cast<uInt>(std::min<std::uint64_t>(left, std::numeric_limits<uInt>::max()));
  z.next_in = const_cast<Bytef*>(next);
  z.avail_in = n;
  next += n;
  left -= n;
}

// Runs one inflate call into [dst, dst+len). Returns false when the stream
// is over (end, damage or input exhausted); `produced` counts output bytes.
bool inflateStep(z_stream& z, const std::uint8_t*& next, std::uint64_t& left, std::uint8_t* dst,
                 std::uint64_t len, std::uint64_t& produced) {
  refillInput(z, next, left);
  z.next_out = dst;
  z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(len, std::numeric_limits<uInt>::max()));
  uInt before = z.avail_out;
  int rc = inflate(&z, Z_NO_FLUSH);
  produced = before - z.avail_out;
  // Input was refilled and output space given, so anything but Z_OK (end,
  // damage, Z_BUF_ERROR at the end of the input) means no further progress.
  return rc == Z_OK;
}

// Total output of the rest of the stream from `from`'s state, stopping once
// it passes `limit`.
std::uint64_t measureRest(Inflater& from, const std::uint8_t* next, std::uint64_t left,
                          std::uint64_t limit) {
  Inflater probe;
  if (!probe.CopyFrom(from)) return limit + 1;
  std::array<std::uint8_t, 64 << 10> scratch;
  std::uint64_t total = 0;
  for (;;) {
    std::uint64_t produced = 0;
    bool more = inflateStep(probe.z(), next, left, scratch.data(), scratch.size(), produced);
    total += produced;
    if (total > limit || !more) return total;
  }
}

common::Status checkHeader(common::Bytes in) {
  if (in.size() < 2) return errUnexpectedEOF;
  unsigned cmf = in[0], flg = in[1];
  if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0) return errZlibHeader;
  if (flg & 0x20) return errZlibDictionary;
  return common::Ok();
}

}  // namespace

common::Result<ByteBuffer> InflateZlib(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  if (in.empty()) return out;
  TRY(checkHeader(in));

  Inflater inf;
  if (!inf.Init(in)) return common::Error("zlib: out of memory");
  const std::uint8_t* next = in.data();
  std::uint64_t left = in.size();

  std::uint64_t used = 0;
  std::uint64_t knownTotal = 0;  // exact output size once measured
  bool measured = false;
  ResizeBuffer(out, std::min<std::uint64_t>(maxOut, std::max<std::uint64_t>(kFirstChunk, in.size() * 4)));
  for (;;) {
    if (used == out.size()) {
      if (used == maxOut) {
        // Full at the cap: the stream must end without another byte.
        std::uint8_t extra;
        std::uint64_t produced = 0;
        bool more = true;
        while (more && produced == 0) more = inflateStep(inf.z(), next, left, &extra, 1, produced);
        if (produced != 0) return errDecodedTooLarge;
        break;
      }
      std::uint64_t grown;
      if (measured) {
        if (used >= knownTotal) break;  // all the measured output is in
        grown = knownTotal;
      } else if (used >= kDirectGrowLimit &&
                 used / std::max<std::uint64_t>(1, inf.z().total_in) >= kSuspiciousRatio) {
        std::uint64_t rest = measureRest(inf, next, left, maxOut - used);
        if (rest > maxOut - used) return errDecodedTooLarge;
        measured = true;
        knownTotal = used + rest;
        if (rest == 0) break;
        grown = knownTotal;
      } else {
        grown = std::min<std::uint64_t>(maxOut, used * 2);
      }
      ResizeBuffer(out, grown);
    }
    std::uint64_t produced = 0;
    bool more = inflateStep(inf.z(), next, left, MutableBytes(out) + used, out.size() - used, produced);
    used += produced;
    if (!more) break;
  }
  out.resize(static_cast<std::size_t>(used));
  if (out.capacity() / 2 > used) out.shrink_to_fit();  // a first guess far too large
  return out;
}

common::Result<ByteBuffer> DeflateZlib(common::Bytes in) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return common::Error("zlib: out of memory");
  ByteBuffer out;
  ResizeBuffer(out, deflateBound(&z, static_cast<uLong>(std::min<std::uint64_t>(in.size(), std::numeric_limits<uLong>::max()))));
  const std::uint8_t* next = in.data();
  std::uint64_t left = in.size();
  std::uint64_t used = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    refillInput(z, next, left);
    if (used == out.size()) ResizeBuffer(out, out.size() * 2 + 64);
    z.next_out = MutableBytes(out) + used;
    z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(out.size() - used, std::numeric_limits<uInt>::max()));
    uInt before = z.avail_out;
    rc = deflate(&z, left == 0 && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    used += before - z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      return common::Error("zlib: compression failed");
    }
  }
  deflateEnd(&z);
  out.resize(static_cast<std::size_t>(used));
  return out;
}

}  // namespace paglex::core
