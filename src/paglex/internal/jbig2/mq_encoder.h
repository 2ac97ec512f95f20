// The MQ arithmetic encoder of JBIG2 with the procedures built on it:
// generic-region coding of a whole bitmap (templates 0 to 3 at their
// nominal AT pixels, optional typical prediction), integers (IAx), symbol
// IDs (IAID) and the out-of-band value. Output collects in fixed chunks, so
// nothing coded is copied until WriteTo.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/bitmap.h"

namespace paglex::internal::jbig2 {

// The integer-coding context sets.
enum class Class : int { IAAI, IADH, IADS, IADT, IADW, IAEX, IAFS, IAIT, IARDH, IARDW, IARDX, IARDY, IARI };
// "IAAI", ...; "UNKNOWN" for any other value.
std::string ClassString(Class c);

// The adaptive state of a set of contexts: per context number, its row of
// the Qe table and its more probable symbol.
struct CodingContext {
  explicit CodingContext(std::size_t n = 0) : stateIndex(n, 0), mps(n, 0) {}
  std::size_t size() const { return stateIndex.size(); }
  std::vector<std::uint8_t> stateIndex;
  std::vector<std::uint8_t> mps;
};

class ArithmeticEncoder {
 public:
  static constexpr std::size_t kChunkSize = 20480;
  static constexpr std::int64_t kMaxInteger = 2000000000;

  ArithmeticEncoder() { Init(); }
  // INITENC, with the byte before the data taken as 0.
  void Init();

  // Codes every pixel of the bitmap as a generic region with the template's
  // nominal AT pixels; with duplicateLineRemoval, typical prediction.
  common::Status EncodeBitmap(const Bitmap& bm, bool duplicateLineRemoval, int gbTemplate = 0);
  common::Status EncodeInteger(Class proc, std::int64_t value);
  // The low codeLength bits of id; the first call fixes the code length.
  common::Status EncodeIAID(int codeLength, std::int64_t id);
  common::Status EncodeOOB(Class proc);
  // One decision in context cx of `context`.
  common::Status EncodeBit(CodingContext& context, std::uint32_t cx, int d);
  // FLUSH: ends the code with the marker FF AC.
  void Final();
  // Copies the output to `sink`, completed chunks first; returns the bytes
  // written.
  common::Result<std::int64_t> WriteTo(bitwise::BinaryWriter& sink);

  std::size_t OutputSize() const { return chunks_.size() * kChunkSize + chunkUsed_; }
  std::size_t CompletedChunks() const { return chunks_.size(); }

 private:
  void codeBit(CodingContext& context, std::uint32_t cx, int d) {
    codeBitAt(context.stateIndex.data() + cx, context.mps.data() + cx, d);
  }
  // CODEMPS's common case (no renormalisation) inline, the rest out of line.
  void codeBitAt(std::uint8_t* index, std::uint8_t* mps, int d) {
    if (d == *mps) {
      const std::uint32_t qe = ArithmeticDecoder::kQe[*index].qe;
      a_ -= qe;
      if ((a_ & 0x8000) != 0) {
        c_ += qe;
        return;
      }
      codeMPS(*index, qe);
    } else {
      codeLPS(*index, *mps);
    }
  }
  // CODEMPS after `a` fell below 0x8000.
  void codeMPS(std::uint8_t& index, std::uint32_t qe);
  void codeLPS(std::uint8_t& index, std::uint8_t& mps);
  void renormalize();
  void byteOut();
  void lBlock();
  void rBlock();
  void emit();
  void flush();
  common::Status encodeInteger(Class proc, std::int64_t value);
  void encodeIntBits(CodingContext& context, std::uint32_t& prev, std::uint32_t bits, int n);

  std::uint32_t c_ = 0;
  std::uint32_t a_ = 0;
  std::uint32_t ct_ = 0;
  std::uint32_t b_ = 0;
  std::int64_t bp_ = -1;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::unique_ptr<std::uint8_t[]> chunk_;
  std::size_t chunkUsed_ = 0;
  CodingContext context_;
  std::array<CodingContext, 13> intContexts_;
  std::unique_ptr<CodingContext> iaidContext_;
};

}  // namespace paglex::internal::jbig2
