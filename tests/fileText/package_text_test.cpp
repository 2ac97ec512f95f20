// The text of a package conversion: charged against the cap piece by piece,
// texts known only later given slots, filled when the text is taken.
#include <gtest/gtest.h>

#include "common/limits.h"
#include "fileText/package_text.h"

namespace fileText {
namespace {

TEST(PackageText, PiecesInOrderAndCutBack) {
  const std::vector<std::string> slots = {std::string(100, 'a'), "short", std::string(200, 'b')};
  PackageText text;
  ASSERT_TRUE(text.Append("<").ok());
  ASSERT_TRUE(text.AppendSlot(0).ok());
  ASSERT_TRUE(text.AppendSlot(1).ok());
  ASSERT_TRUE(text.AppendSlot(0).ok());
  ASSERT_TRUE(text.Append("|").ok());
  PackageText::Mark mark = text.Here();
  ASSERT_TRUE(text.AppendSlot(2).ok());
  ASSERT_TRUE(text.Append("dropped").ok());
  text.CutTo(mark);
  ASSERT_TRUE(text.AppendSlot(2).ok());
  ASSERT_TRUE(text.AppendSlot(7).ok());  // a slot with no text: nothing
  ASSERT_TRUE(text.Append(">").ok());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> uses;
  for (const auto& use : text.SlotPlaces()) uses.emplace_back(use.slot, use.places);
  EXPECT_EQ(uses, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 2}, {1, 1}, {2, 1}, {7, 1}}));
  EXPECT_EQ(text.Size(), 1 + 5 * kSlotPlaceBytes + 1 + 1);
  auto slotText = [&](std::uint32_t slot) { return slot < slots.size() ? std::string_view(slots[slot]) : ""; };
  EXPECT_EQ(text.Take(slotText), "<" + slots[0] + slots[1] + slots[0] + "|" + slots[2] + ">");
  EXPECT_EQ(text.Size(), 0u);
  EXPECT_EQ(text.Take(), "");
}

// A 1 MiB slot text at 1,000 places, charged as it grows: it fails once it
// would pass the cap at all of them, having charged what fits, and all the
// while a few kilobytes are held, not the cap's worth.
TEST(PackageText, ASlotTextNamedPastTheCapFailsAsItGrows) {
  constexpr std::uint64_t kPlaces = 1000;
  PackageText text;
  for (std::uint64_t i = 0; i < kPlaces; ++i) ASSERT_TRUE(text.AppendSlot(0).ok());
  const std::uint64_t charged = text.Size();
  std::size_t grown = 0;
  common::Status status;
  while (status.ok() && grown < (1u << 20)) {
    status = text.ChargeSlot(kPlaces, grown, grown + 4096);
    if (status.ok()) grown += 4096;
  }
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(common::Is(status.error(), errPackageTextTooLarge));
  EXPECT_EQ(status.error().Text(), "the text of the package is larger than the maximum");
  // What fits at every place, the references' share counted once.
  EXPECT_EQ(grown, (common::limits::kMaxPackageText / kPlaces) / 4096 * 4096);
  EXPECT_EQ(text.Size(), charged + kPlaces * (grown - kSlotPlaceBytes));
  EXPECT_FALSE(text.Append(std::string(common::limits::kMaxPackageText - text.Size() + 1, 'y')).ok());
  EXPECT_LT(text.HeldBytes(), 64u << 10);
}

// Places of short texts (a sheet of one-letter strings) are charged the
// bytes they hold, so what is held stays within what is charged.
TEST(PackageText, PlacesOfShortTextsChargedWhatTheyHold) {
  PackageText text;
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(text.AppendSlot(0).ok());
  ASSERT_TRUE(text.ChargeSlot(100000, 0, 2).ok());  // "y "
  EXPECT_EQ(text.Size(), 100000 * kSlotPlaceBytes);
  EXPECT_LE(text.HeldBytes(), 2 * text.Size());
  std::string want;
  for (int i = 0; i < 100000; ++i) want += "y ";
  EXPECT_EQ(text.Take([](std::uint32_t) { return std::string_view("y "); }), want);
}

}  // namespace
}  // namespace fileText
