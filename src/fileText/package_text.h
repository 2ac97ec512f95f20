// The text a package conversion builds, held to kMaxPackageText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// it is added. A text known only later (a shared string, read after the
// cells that name it) has a slot: each of its places is charged a
// reference's worth now and its text as that is read, so a text named more
// often than the cap allows fails while it is read, before it is held.
class PackageText {
 public:
  // Append copies `text`; fails with errPackageTextTooLarge, adding
  // nothing, when it would take the text beyond the cap.
  common::Status Append(std::string_view text);
  // A place for the text of slot `slot`, charged kSlotPlaceBytes.
  common::Status AppendSlot(std::uint32_t slot);
  // Charges bytes a reader holds for the text beside it (the texts of the
  // slots while they are read).
  common::Status ChargeHeld(std::uint64_t bytes) { return charge(bytes); }
  // The slots with places in the text, in order, each with how many.
  struct SlotUse {
    std::uint32_t slot;
    std::uint32_t places;
  };
  std::vector<SlotUse> SlotPlaces() const;
  // Charges a slot text of `places` places grown from `before` to `after`
  // bytes: at each place, what it holds beyond the reference charged.
  common::Status ChargeSlot(std::uint64_t places, std::size_t before, std::size_t after);

  std::uint64_t Size() const { return size_; }
  // Bytes held for the text so far: its own bytes and the places.
  std::uint64_t HeldBytes() const;

  // A place in the text, and a cut back to it (what follows is dropped).
  struct Mark {
    std::size_t own = 0;
    std::size_t places = 0;
    std::uint64_t size = 0;
  };
  Mark Here() const { return {own_.size(), places_.size(), size_}; }
  void CutTo(const Mark& mark);

  // The whole text, each place filled with the text `slotText` gives its
  // slot (nothing when none is given); this is left empty.
  std::string Take(const std::function<std::string_view(std::uint32_t)>& slotText = {});

 private:
  // A slot's place, after the own bytes before `ownEnd` (the cap keeps
  // both within 32 bits).
  struct Place {
    std::uint32_t ownEnd;
    std::uint32_t slot;
  };
  common::Status charge(std::uint64_t bytes);

  std::string own_;
  std::vector<Place> places_;
  std::uint64_t size_ = 0;
};

// What a slot's place is charged before its text is known: the bytes it
// holds, so that memory stays within the cap however many places there are.
inline constexpr std::size_t kSlotPlaceBytes = 8;

}  // namespace fileText
