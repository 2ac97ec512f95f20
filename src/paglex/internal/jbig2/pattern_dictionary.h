// Pattern dictionaries (segment type 16): GRAYMAX + 1 patterns of one size,
// cut from one collective bitmap coded as a generic region.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class PatternDictionary final : public Segmenter {
 public:
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "pattern dictionary"; }
  // The patterns, decoded on the first call.
  common::Result<std::vector<std::shared_ptr<Bitmap>>> GetDictionary();

  std::int64_t DataHeaderOffset = 0;
  std::int64_t DataHeaderLength = 0;
  std::int64_t DataOffset = 0;
  std::int64_t DataLength = 0;
  std::vector<std::int16_t> GBAtX;
  std::vector<std::int16_t> GBAtY;
  bool IsMMREncoded = false;
  std::uint8_t HDTemplate = 0;
  std::uint8_t HdpWidth = 0;
  std::uint8_t HdpHeight = 0;
  std::vector<std::shared_ptr<Bitmap>> Patterns;
  std::uint32_t GrayMax = 0;

 private:
  common::Status parseHeader();

  std::shared_ptr<bitwise::StreamReader> reader_;
  // The header owns this object; its budget is that of the decode call
  // using it now (a global dictionary serves several calls).
  Header* header_ = nullptr;
  bool decoded_ = false;
};

}  // namespace paglex::internal::jbig2
