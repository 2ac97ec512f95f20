// Ole: a workbook's compound file seen the way the Excel reader needs it:
// the header checked against the compound-file signature and byte order,
// the directory listed in stored order up to its first unused entry, and
// entries read as streams (short streams below the header's own cutoff).
// Sectors and chains are the compound-file reader's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/filebuffer/source.h"
#include "fileText/mscfb/reader.h"

namespace fileText::xls::ole2 {

inline const common::ErrorId errNotExcel{"not an excel file"};
inline const common::ErrorId errNameSize{"ole2: directory entry with an unreadable name length"};

class Ole {
 public:
  // Checks the first 512 bytes (missing ones read as zeros) and opens the
  // container over `source`, which must outlive the Ole.
  static common::Result<std::unique_ptr<Ole>> Open(filebuffer::ReaderAt& source);

  // The directory entries before the first unused one, in stored order.
  std::vector<mscfb::File*> ListDir() const;
  // The container, for lookups in the root storage.
  const mscfb::Reader& Container() const { return *cfb_; }

 private:
  explicit Ole(std::unique_ptr<mscfb::Reader> cfb) : cfb_(std::move(cfb)) {}
  std::unique_ptr<mscfb::Reader> cfb_;
};

// The entry's name: the first Bsize/2 - 1 UTF-16 units of the stored name.
// A Bsize of 0, 1 or above 67 leaves no readable name: errNameSize.
common::Result<std::string> Name(const mscfb::File& entry);

}  // namespace fileText::xls::ole2
