// The JBIG2 codec's decoding entry points. The codec itself is not built
// yet: both report "not supported".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "common/result.h"

namespace paglex::internal::jbig2 {

inline const common::ErrorId errNotSupported{"not supported"};

// A parsed segment header; defined by the codec.
struct SegmentHeader;

// The global segments of a stream: segment number to segment header.
using Globals = std::map<std::uint32_t, std::shared_ptr<SegmentHeader>>;

struct DecodeParameters {
  bool UnpaddedData = false;
  int Color = 0;
};

// Reads the global segments of an embedded JBIG2 globals stream.
common::Result<Globals> DecodeGlobals(common::Bytes data);

// Decodes page 1 of an embedded JBIG2 stream: rows top to bottom, a 1 bit
// white, each row padded to a whole byte unless UnpaddedData.
common::Result<std::string> DecodeBytes(common::Bytes encoded, const DecodeParameters& params,
                                        const Globals* globals);

}  // namespace paglex::internal::jbig2
