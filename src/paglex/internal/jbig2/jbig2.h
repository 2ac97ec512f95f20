// The JBIG2 decoder's entry points: the global segments of a JBIG2Globals
// stream, and page 1 of an embedded stream (or a whole JBIG2 file).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "paglex/internal/jbig2/document.h"

namespace paglex::internal::jbig2 {

// The global segments of a stream: segment number to segment header.
using Globals = std::map<std::uint32_t, std::shared_ptr<Header>>;

struct DecodeParameters {
  bool UnpaddedData = false;
  int Color = 0;
};

// Reads the global segments of a JBIG2Globals stream. The headers keep a
// copy of the bytes, so they outlive `data`.
common::Result<Globals> DecodeGlobals(common::Bytes data);

// Decodes page 1: rows top to bottom, a 1 bit white, each row padded to a
// whole byte unless UnpaddedData.
common::Result<std::string> DecodeBytes(common::Bytes encoded, const DecodeParameters& params,
                                        const Globals* globals);

// The globals as the document's list, sorted by segment number.
std::shared_ptr<DocumentGlobals> ToDocumentGlobals(const Globals* globals);

// Decodes the pages of one stream one after another.
class Decoder {
 public:
  static common::Result<std::unique_ptr<Decoder>> Decode(common::Bytes data, const DecodeParameters& params,
                                                         std::shared_ptr<DocumentGlobals> globals);
  // The next page's bytes (the page's bitmap storage is handed out).
  common::Result<std::string> DecodeNextPage();
  Document& document() { return *document_; }

 private:
  common::Result<std::string> decodePage(std::int64_t n);
  std::unique_ptr<Document> document_;
  std::int64_t pageNumber_ = 0;
  DecodeParameters parameters_;
};

}  // namespace paglex::internal::jbig2
