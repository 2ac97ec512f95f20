/*
 * Builds a text from literal pieces and numbered gaps, keeping the pieces joined in one string and
 * each gap as an offset into it. Every addition passes through one running total before anything
 * is stored, so a refused piece changes nothing. Take fills the gaps without checking the cap, so
 * slot texts must be charged through ChargeSlot beforehand.
 */
#include "fileText/package_text.h"

#include <algorithm>

#include "common/limits.h"

namespace fileText {

common::Status CheckPackageText(const std::string& text, std::size_t pending) {
  if (text.size() + static_cast<std::uint64_t>(pending) > common::limits::kMaxPackageText) {
    return common::Error(errPackageTextTooLarge);
  }
  return common::Ok();
}

common::Status PackageText::charge(std::uint64_t bytes) {
  // The total never exceeds the cap, so this subtraction cannot wrap, whereas adding a huge
  // `bytes` to the total could.
  if (bytes > common::limits::kMaxPackageText - size_) return common::Error(errPackageTextTooLarge);
  size_ += bytes;
  return common::Ok();
}

common::Status PackageText::Append(std::string_view text) {
  TRY(charge(text.size()));
  own_ += text;
  return common::Ok();
}

common::Status PackageText::AppendSlot(std::uint32_t slot) {
  static_assert(sizeof(Place) == kSlotPlaceBytes);
  static_assert(common::limits::kMaxPackageText <= UINT32_MAX);
  TRY(charge(kSlotPlaceBytes));
  places_.push_back(Place{static_cast<std::uint32_t>(own_.size()), slot});
  return common::Ok();
}

std::vector<PackageText::SlotUse> PackageText::SlotPlaces() const {
  std::vector<std::uint32_t> slots;
  slots.reserve(places_.size());
  for (const Place& p : places_) slots.push_back(p.slot);
  // Sorting brings equal slots together, so comparing with the last entry is enough to count them.
  std::sort(slots.begin(), slots.end());
  std::vector<SlotUse> uses;
  for (std::uint32_t slot : slots) {
    if (uses.empty() || uses.back().slot != slot) {
      uses.push_back(SlotUse{slot, 1});
    } else {
      ++uses.back().places;  // places are fewer than the cap's bytes
    }
  }
  return uses;
}

common::Status PackageText::ChargeSlot(std::uint64_t places, std::size_t before, std::size_t after) {
  // Growth from 5 to 20 bytes costs 12 a place, as the first 8 are already paid; growth from 5 to
  // 8 costs nothing.
  const std::uint64_t was = std::max(before, kSlotPlaceBytes), now = std::max(after, kSlotPlaceBytes);
  if (places == 0 || now <= was) return common::Ok();
  const std::uint64_t left = common::limits::kMaxPackageText - size_;
  // Dividing keeps the product below from overflowing: with 100 bytes left and 3 places, growth of
  // 33 passes and 34 fails.
  if (now - was > left / places) return common::Error(errPackageTextTooLarge);
  return charge((now - was) * places);
}

std::uint64_t PackageText::HeldBytes() const { return own_.capacity() + places_.capacity() * sizeof(Place); }

// The mark must not lie beyond the present text, since resize would then pad with zeros.
void PackageText::CutTo(const Mark& mark) {
  own_.resize(mark.own);
  places_.resize(mark.places);
  size_ = mark.size;
}

std::string PackageText::Take(const std::function<std::string_view(std::uint32_t)>& slotText) {
  auto text = [&](const Place& p) { return slotText ? slotText(p.slot) : std::string_view(); };
  std::string out;
  if (places_.empty()) {
    out = std::move(own_);
  } else {
    std::size_t total = own_.size();
    for (const Place& p : places_) total += text(p).size();
    out.reserve(total);
    std::size_t from = 0;
    for (const Place& p : places_) {
      // With own text "abcd" and places at 1 and 3, this gives "a", slot, "bc", slot, and the tail
      // "d" follows the loop.
      out.append(own_, from, p.ownEnd - from);
      out += text(p);
      from = p.ownEnd;
    }
    out.append(own_, from);
  }
  own_ = std::string();
  places_ = std::vector<Place>();
  size_ = 0;
  return out;
}

}  // namespace fileText
