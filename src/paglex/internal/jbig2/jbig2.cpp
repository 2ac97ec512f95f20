#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::internal::jbig2 {

common::Result<Globals> DecodeGlobals(common::Bytes /*data*/) { return errNotSupported; }

common::Result<std::string> DecodeBytes(common::Bytes /*encoded*/, const DecodeParameters& /*params*/,
                                        const Globals* /*globals*/) {
  return errNotSupported;
}

}  // namespace paglex::internal::jbig2
