// Addresses and dates of mail headers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fileText/eml/address.h"
#include "fileText/eml/date.h"

namespace eml = fileText::eml;

namespace {

TEST(MailAddress, ListsGroupsAndJoin) {
  // Empty entries between commas are skipped. An address without a name is joined with itself as
  // the name, and a group becomes one entry with its name and an empty address, its members left
  // out.
  auto list = eml::ParseAddressList("\"Doe, John\" <john@x.org>, , jane@y.org,, Group: a@b.c, d@e.f;");
  ASSERT_TRUE(list.status.ok()) << list.status.error().Text();
  EXPECT_EQ(eml::JoinAddress(list.addresses, ";"),
            "Doe, John<john@x.org>;jane@y.org<jane@y.org>;Group<>");
  auto utf8 = eml::ParseAddressList("\xE5\xBC\xA0\xE4\xB8\x89 <zhang@example.cn>");
  ASSERT_EQ(utf8.addresses.size(), 1u);
  // String() puts a space before the angle bracket; JoinAddress does not.
  EXPECT_EQ(utf8.addresses[0].String(), "\xE5\xBC\xA0\xE4\xB8\x89 <zhang@example.cn>");
  auto bare = eml::ParseAddressList("nobody");
  EXPECT_TRUE(bare.addresses.empty());
  EXPECT_EQ(bare.status.error().Text(), "invalid simpleAddr");
  auto encoded = eml::ParseAddressList("=?utf-8?Q?Caf=C3=A9?= <c@d.e>");
  EXPECT_EQ(eml::JoinAddress(encoded.addresses, ";"), "Caf\xC3\xA9<c@d.e>");
  EXPECT_EQ(eml::ParseAddressList("a\\b@c").status.error().Text(), "unidentifiable token");
}

// Reduces a date to its instant, so that the tests check it apart from the offset the header was
// written in.
std::int64_t unixSeconds(const eml::MailDate& d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d.time.time_since_epoch()).count();
}

TEST(MailDate, LayoutsAndObsoleteForms) {
  constexpr std::int64_t kRef = 1136189045;  // Mon, 2 Jan 2006 08:04:05 UTC
  // Different spellings of one instant: 15:04:05 at +0700 and 03:04:05 EST, five hours behind, are
  // both 08:04:05 UTC. Without seconds they count as zero, hence kRef - 5.
  struct Case {
    const char* value;
    std::int64_t unix;
    int offset;
  } cases[] = {
      {"Mon, 02 Jan 2006 15:04:05 +0700", kRef, 7 * 3600},
      {"2 Jan 2006 15:04:05 +0700", kRef, 7 * 3600},
      {"Mon, 2 Jan 2006 15:04:05 +0700 (WIB)", kRef, 7 * 3600},
      {"Mon, 2 Jan 2006 08:04 +0000", kRef - 5, 0},
      {"Mon, 2 Jan 2006 08:04:05 GMT", kRef, 0},
      {"  Mon, 2 Jan 2006 03:04:05 EST  ", kRef, -5 * 3600},
      {"Mon, 2 Jan 2006 08:04:05 +0000 (Coordinated Universal Time)", kRef, 0},
  };
  for (const auto& c : cases) {
    auto d = eml::ParseDate(c.value);
    ASSERT_TRUE(d.has_value()) << c.value;
    EXPECT_EQ(unixSeconds(*d), c.unix) << c.value;
    EXPECT_EQ(d->offsetSeconds, c.offset) << c.value;
  }
  // Nothing is guessed: an unknown month and hour 25 give no date.
  for (const char* bad : {"", "yesterday", "Mon, 2 Foo 2006 08:04:05 +0000", "2 Jan 2006 25:04:05 +0000"}) {
    EXPECT_FALSE(eml::ParseDate(bad).has_value()) << bad;
  }
}

}  // namespace
