/*
 * Decode answers errNotSupported for any input, without reading the encoded bytes.
 */
#include "paglex/internal/ccittfax/ccittfax.h"

namespace paglex::internal::ccittfax {

common::Result<std::vector<Row>> Encoder::Decode(common::Bytes /*encoded*/) const {
  return errNotSupported;
}

}  // namespace paglex::internal::ccittfax
