// Hostile messages end with the text so far or an error: a million parts,
// 10,000 nested multiparts, a boundary never closed, a huge header line.
#include <gtest/gtest.h>

#include <string>

#include "fileText/eml/mail.h"

namespace eml = fileText::eml;

namespace {

TEST(MailHostile, BoundedWalks) {
  // A million parts: the first ones are read, the rest left out.
  std::string many = "Content-Type: multipart/mixed; boundary=b\n\n";
  many.reserve(many.size() + 1000000 * 40);
  many += "--b\nContent-Type: text/plain\n\nfirst\n";
  for (int i = 0; i < 1000000; ++i) many += "--b\nContent-Type: image/png\n\nx\n";
  many += "--b--\n";
  auto parsed = eml::Parse(many);
  ASSERT_TRUE(parsed.ok()) << parsed.error().Text();
  EXPECT_EQ(parsed->Text, "first");

  // 10,000 nested multiparts around a text: the deep text is left out.
  std::string nested = "Content-Type: multipart/mixed; boundary=b0\n\n";
  for (int i = 0; i < 10000; ++i) {
    nested += "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" + std::to_string(i + 1) + "\n\n";
  }
  nested += "--b10000\nContent-Type: text/plain\n\ndeep\n--b10000--\n";
  for (int i = 9999; i >= 0; --i) nested += "--b" + std::to_string(i) + "--\n";
  parsed = eml::Parse("Content-Type: multipart/mixed; boundary=top\n\n--top\nContent-Type: text/plain\n\nshallow\n--top\n" +
                      nested + "--top--\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Text();
  EXPECT_EQ(parsed->Text, "shallow");

  // A boundary never closed: the last part runs to the end.
  parsed = eml::Parse("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nunclosed text");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->Text, "unclosed text");

  // A 16 MB subject line.
  std::string line = "Subject: " + std::string(16 << 20, 'a') + "=?utf-8?Q?x?=\n\nbody";
  parsed = eml::Parse(line);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->Subject.size(), (16u << 20) + 1);
  EXPECT_EQ(parsed->Text, "body");

  // Stray encoded-word starts all along a header stay linear.
  std::string stray = "Subject: ";
  for (int i = 0; i < 100000; ++i) stray += "=?a";
  parsed = eml::Parse(stray + "\n\n");
  ASSERT_TRUE(parsed.ok());
}

}  // namespace
