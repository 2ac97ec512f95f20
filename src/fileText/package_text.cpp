#include "fileText/package_text.h"

#include "common/limits.h"

namespace fileText {

common::Status CheckPackageText(const std::string& text, std::size_t pending) {
  if (text.size() + static_cast<std::uint64_t>(pending) > common::limits::kMaxPackageText) {
    return common::Error(errPackageTextTooLarge);
  }
  return common::Ok();
}

common::Status PackageText::charge(std::size_t bytes) {
  if (size_ + bytes > common::limits::kMaxPackageText) return common::Error(errPackageTextTooLarge);
  size_ += bytes;
  return common::Ok();
}

common::Status PackageText::Append(std::string_view text) {
  TRY(charge(text.size()));
  own_ += text;
  return common::Ok();
}

common::Status PackageText::AppendLasting(std::string_view text) {
  // A reference costs as much as a text of its own size: shorter ones are
  // copied.
  if (text.size() <= sizeof(Kept)) return Append(text);
  TRY(charge(text.size()));
  kept_.push_back(Kept{own_.size(), text});
  return common::Ok();
}

std::uint64_t PackageText::HeldBytes() const { return own_.capacity() + kept_.capacity() * sizeof(Kept); }

void PackageText::CutTo(const Mark& mark) {
  own_.resize(mark.own);
  kept_.resize(mark.kept);
  size_ = mark.size;
}

std::string PackageText::Take() {
  std::string out;
  if (kept_.empty()) {
    out = std::move(own_);
  } else {
    out.reserve(size_);
    std::size_t from = 0;
    for (const Kept& k : kept_) {
      out.append(own_, from, k.ownEnd - from);
      out += k.text;
      from = k.ownEnd;
    }
    out.append(own_, from);
  }
  own_ = std::string();
  kept_ = std::vector<Kept>();
  size_ = 0;
  return out;
}

}  // namespace fileText
