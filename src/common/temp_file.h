// Temporary files under the configured temporary directory: unique names,
// created exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600) and removed when
// the owning TempFile goes away, on every path.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace common {

class TempFile {
 public:
  // Creates "<prefix><local time stamp>[-<n>]<ext>". The prefix is the
  // temporary directory with its separator (it is glued on as given). The file
  // is created empty and closed again; write it by path.
  static Result<TempFile> Create(std::string_view prefix, std::string_view ext);

  TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Remove(); }

  const std::string& path() const { return path_; }
  // Deletes the file now; later calls do nothing.
  void Remove();

 private:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The local time as fourteen digits (yyyymmddHHMMSS), a point and the
// fraction of the second with up to four digits, trailing zeros dropped (the
// point too when nothing is left).
std::string LocalTimeStamp();

}  // namespace common
