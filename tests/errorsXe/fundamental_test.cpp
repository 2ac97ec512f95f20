/*
 * Checks the three text forms of an error: the bare message, the detailed form with recorded
 * frames, and the quoted form with escapes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "errorsXe/fundamental.h"

namespace {

TEST(Fundamental, TextIsTheMessageAlone) {
  errorsXe::fundamental f("a unsupported file format!", /*recordFrames=*/true);
  EXPECT_EQ(f.Error(), "a unsupported file format!");
  EXPECT_EQ(common::Error(f).Text(), "a unsupported file format!");
  EXPECT_EQ(errorsXe::New("x").Text(), "x");
  EXPECT_LE(f.Frames().size(), static_cast<std::size_t>(errorsXe::fundamental::kMaxFrames));
  // The detailed form starts with the message and adds a line per frame.
  std::string detailed = f.Detailed();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(detailed.rfind("a unsupported file format!", 0), 0u);
  // Each frame contributes two line feeds.
  EXPECT_EQ(static_cast<std::size_t>(std::count(detailed.begin(), detailed.end(), '\n')), 2 * f.Frames().size());
}

TEST(Fundamental, QuotedEscapes) {
  EXPECT_EQ(errorsXe::fundamental("Open \"a\\b\"\n\x01").Quoted(), "\"Open \\\"a\\\\b\\\"\\n\\x01\"");
  // With no frames recorded, the detailed form is just the message.
  EXPECT_EQ(errorsXe::fundamental("plain").Detailed(), "plain");
}

}  // namespace
