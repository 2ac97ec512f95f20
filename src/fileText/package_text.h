// The text a package conversion builds, held to kMaxPackageText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace fileText {

// Text built from a package's parts beyond kMaxPackageText.
inline const common::ErrorId errPackageTextTooLarge{"the text of the package is larger than the maximum"};

// Fails with errPackageTextTooLarge once `pending` more bytes would take
// `text` beyond the cap.
common::Status CheckPackageText(const std::string& text, std::size_t pending = 0);

// A package's text while it is built, each piece charged against the cap as
// it is added. A text the reader holds for the whole conversion (a shared
// string, which any number of cells may name) is kept by reference, not
// copied, until the text is taken whole: so memory follows the parts read,
// not the text they stand for, and a text that passes the cap fails before
// it is built.
class PackageText {
 public:
  // Append copies `text`; AppendLasting keeps it by reference when that is
  // smaller, so `text` must stay alive and unchanged until Take. Both fail with
  // errPackageTextTooLarge, adding nothing, when `text` would take the text
  // beyond the cap.
  common::Status Append(std::string_view text);
  common::Status AppendLasting(std::string_view text);

  std::uint64_t Size() const { return size_; }
  // Bytes held for the text so far: its own bytes and the references.
  std::uint64_t HeldBytes() const;

  // A place in the text, and a cut back to it (what follows is dropped).
  struct Mark {
    std::size_t own = 0;
    std::size_t kept = 0;
    std::uint64_t size = 0;
  };
  Mark Here() const { return {own_.size(), kept_.size(), size_}; }
  void CutTo(const Mark& mark);

  // The whole text; this is left empty.
  std::string Take();

 private:
  // A text kept by reference, after the own bytes before `ownEnd`.
  struct Kept {
    std::size_t ownEnd;
    std::string_view text;
  };
  common::Status charge(std::size_t bytes);

  std::string own_;
  std::vector<Kept> kept_;
  std::uint64_t size_ = 0;
};

}  // namespace fileText
