// SHA-1 against Python's hashlib at every padding boundary: the tail fits in
// one block below 56 bytes and needs two from 56 to 63.
#include <gtest/gtest.h>

#include <string>

#include "fileText/eml/sha1.h"

namespace fileText::eml {
namespace {

std::string hex(const std::array<std::uint8_t, kSha1Size>& d) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : d) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Bytes (i * 7 + 3) mod 256, as the script that made the digests wrote them.
std::string bytesOf(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>((i * 7 + 3) & 0xFF);
  return out;
}

TEST(Sha1Test, MatchesHashlibAtEveryPaddingBoundary) {
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {0, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},   {1, "9842926af7ca0a8cca12604f945414f07b01e13d"},
      {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},  {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
      {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},  {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},
      {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},  {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"},
      {120, "82134b02fb3f702491be9bed581eeab59334acb2"}, {1000, "4231a8a50a10fa9758db8ec71fdef855b751048a"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(Sha1(bytesOf(c.length))), c.digest) << c.length;
  EXPECT_EQ(hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace fileText::eml
