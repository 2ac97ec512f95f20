// From a stream dictionary to its filter (or chain of filters), and the
// entry point that decodes a stream.
#pragma once

#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {

// The encoder described by the stream's Filter and DecodeParms entries.
common::Result<StreamEncoderPtr> NewEncoderFromStream(const PdfObjectStream& stream);

// The chain for a Filter array of two or more names.
common::Result<std::unique_ptr<MultiEncoder>> newMultiDecoderFromStream(const PdfObjectStream& stream);

// The stream's decoded data; every filter of a chain applies its own
// predictor, and all of them together produce at most
// common::limits::kMaxDecodedStream bytes.
common::Result<ByteBuffer> DecodeStream(const PdfObjectStream& stream);

}  // namespace paglex::core
