// The MIME units: header block, transfer encodings, media types with
// RFC 2231 parameters, encoded words and charsets.
#include <gtest/gtest.h>

#include <string>

#include "fileText/eml/charset.h"
#include "fileText/eml/encoded_word.h"
#include "fileText/eml/header.h"
#include "fileText/eml/mail.h"
#include "fileText/eml/media_type.h"
#include "fileText/eml/transfer.h"

namespace eml = fileText::eml;

namespace {

// A header with nothing after its colon still counts, so `X-Empty` makes three headers and `To`
// sits at index 2. White space after the colon is dropped from a value, while the white space that
// opens a continuation line is kept as part of it.
TEST(MailHeader, BlockFoldingAndEnd) {
  auto crlf = eml::ParseRaw("Subject: A folded\r\n\tsubject\r\nX-Empty:\r\nTo:  a@b\r\n\r\nbody\r\n");
  ASSERT_TRUE(crlf.ok());
  ASSERT_EQ(crlf->headers.size(), 3u);
  EXPECT_EQ(crlf->headers[0].Key, "Subject");
  EXPECT_EQ(crlf->headers[0].Value, "A folded\tsubject");  // CR LF pairs go, the tab stays
  EXPECT_EQ(crlf->headers[2].Value, "a@b");
  EXPECT_EQ(crlf->body, "body\r\n");
  auto lf = eml::ParseRaw("Subject: x\n y\nFrom: z\n\nb");
  ASSERT_TRUE(lf.ok());
  EXPECT_EQ(lf->headers[0].Value, "x\n y");  // a lone LF of a folded value stays
  EXPECT_EQ(lf->body, "b");
  // The blank line is required: headers that simply run out give an error, not the headers read so
  // far.
  auto eof = eml::ParseRaw("Subject: no blank line\r\n");
  ASSERT_FALSE(eof.ok());
  EXPECT_EQ(eof.error().Text(), "unexpected EOF");
  EXPECT_EQ(eml::CanonicalKey("content-TYPE"), "Content-Type");
}

TEST(MailTransfer, Decoders) {
  EXPECT_EQ(eml::DecodeBase64("aGVs\r\nbG8=\r\n").bytes, "hello");
  // The eight characters before the first `!` are two whole groups and give the six bytes of
  // "hello ". The valid group `d29y` after the fault is not decoded.
  auto bad = eml::DecodeBase64("aGVsbG8g!!d29y");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.bytes, "hello ");  // what came before the fault
  // An `=` at a line's end joins it to the next, so "soft" and "break" meet and nothing follows
  // "next". Spaces before a real line break are dropped, but the break itself stays.
  EXPECT_EQ(eml::DecodeQuotedPrintable("caf=C3=A9 soft=\r\nbreak  \r\nnext=\r\n").bytes, "caf\xC3\xA9 softbreak\r\nnext");
  // An `=` without two hex digits after it is kept as text instead of failing.
  EXPECT_EQ(eml::DecodeQuotedPrintable("a=ZZb").bytes, "a=ZZb");
  EXPECT_EQ(eml::DecodeQ("a_b=3Dc").bytes, "a b=c");
  // The encoding's name matches without regard to case or surrounding spaces. Under `8bit` the
  // body passes through unchanged, so `=41` does not become "A".
  EXPECT_EQ(eml::DecodeTransfer(" Base64 ", "eA=="), "x");
  EXPECT_EQ(eml::DecodeTransfer("8bit", "=41"), "=41");
}

TEST(MailMediaType, ParametersAndRfc2231) {
  auto ct = eml::ParseMediaType("Text/Plain; charset=utf-8; format=flowed");
  ASSERT_TRUE(ct.ok());
  EXPECT_EQ(ct->type, "text/plain");
  EXPECT_EQ(ct->Param("charset"), "utf-8");  // the parameter alone
  EXPECT_EQ(ct->Param("format"), "flowed");
  // The parameter sits on a folded line, and its quoted value holds a semicolon that must not end
  // it. Each backslash goes and the quote after it stays.
  auto quoted = eml::ParseMediaType("multipart/mixed;\r\n boundary=\"a;b \\\"c\\\"\"");
  ASSERT_TRUE(quoted.ok());
  EXPECT_EQ(quoted->Param("boundary"), "a;b \"c\"");
  // The numbered pieces join in order into one `filename`. Pieces 0 and 1 end in `*` and are
  // percent-decoded, with the charset named in the first alone; piece 2 is taken as written. The
  // `false` admits a value without a slash, which the default refuses, as with "text" below.
  auto disposition = eml::ParseMediaType(
      "attachment; filename*0*=utf-8''%D0%BE%D1%82; filename*1*=%D1%87%D1%91%D1%82; filename*2=.txt", false);
  ASSERT_TRUE(disposition.ok());
  EXPECT_EQ(disposition->type, "attachment");
  EXPECT_EQ(disposition->Param("filename"), "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt");
  // The escapes are koi8-r bytes and come out as UTF-8, two bytes for each of the three letters.
  // The language between the quotes is dropped.
  auto koi = eml::ParseMediaType("attachment; filename*=koi8-r'ru'%D0%D2%C9", false);
  ASSERT_TRUE(koi.ok());
  EXPECT_EQ(koi->Param("filename"), "\xD0\xBF\xD1\x80\xD0\xB8");
  EXPECT_EQ(eml::ParseMediaType("").error().Text(), "mime: no media type");
  EXPECT_EQ(eml::ParseMediaType("text").error().Text(), "mime: expected slash after first token");
}

// Every result is UTF-8, whatever charset went in. Labels may carry quotes, and unknown or empty
// ones leave the choice to the bytes.
TEST(MailCharset, LabelsAndEncodedWords) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"UTF-8", "\xC3\xA9", "\xC3\xA9"},
      {"\"gb2312\"", "\xD6\xD0", "\xE4\xB8\xAD"},
      {"iso-8859-1", "\xD6\xD0", "\xE4\xB8\xAD"},  // mislabelled Chinese mail
      {"big5", "\xA4\xA4", "\xE4\xB8\xAD"},
      {"koi8-r", "\xD0\xD2\xC9", "\xD0\xBF\xD1\x80\xD0\xB8"},
      {"windows-1251", "\xCF", "\xD0\x9F"},
      {"x-unknown", "caf\xC3\xA9", "caf\xC3\xA9"},  // sniffed: UTF-8
      {"", "caf\xE9", "caf\xC3\xA9"},               // sniffed: windows-1252
  };
  for (const auto& c : cases) EXPECT_EQ(eml::DecodeCharset(c.label, c.bytes), c.want) << c.label;

  struct Word {
    const char* value;
    std::string want;
  } words[] = {
      {"=?gbk?B?1tDOxA==?= =?koi8-r?B?0NLJ?=", "\xE4\xB8\xAD\xE6\x96\x87\xD0\xBF\xD1\x80\xD0\xB8"},
      {"Re: =?utf-8?Q?caf=C3=A9_time?= now", "Re: caf\xC3\xA9 time now"},
      {"plain  subject", "plain  subject"},
      {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},
      {"=?utf-8?B?not base64?=", "=?utf-8?B?not base64?="},
  };
  for (const auto& w : words) EXPECT_EQ(eml::DecodeHeader(w.value), w.want) << w.value;
}

TEST(MailParse, PartsWithoutTypeDispositionsAndIds) {
  auto mail = eml::Parse(
      "Message-ID: <unique.1@example.org>\nCC: upper@case.org\nContent-Type: multipart/mixed; boundary=b\n\n"
      "--b\n\nno type is text/plain\n"
      "--b\nContent-Type: text/html\nContent-Disposition: attachment; filename=page.html\n\n<p>file</p>\n"
      "--b\nContent-Type: application/pdf; name=\"=?utf-8?Q?r=C3=A9sum=C3=A9.pdf?=\"\n"
      "Content-Disposition: attachment\nContent-Transfer-Encoding: base64\n\nJVBERg==\n--b--\n");
  ASSERT_TRUE(mail.ok()) << mail.error().Text();
  // The line break before a boundary belongs to the boundary, so the text ends without one.
  EXPECT_EQ(mail->Text, "no type is text/plain");
  EXPECT_TRUE(mail->Html.empty());  // an attachment, not the body
  ASSERT_EQ(mail->Attachments.size(), 2u);
  EXPECT_EQ(mail->Attachments[0].Filename, "page.html");
  // This part's disposition names no file, so the name comes from the `name` parameter of its
  // content type, with the encoded word in it decoded.
  EXPECT_EQ(mail->Attachments[1].Filename, "r\xC3\xA9sum\xC3\xA9.pdf");
  EXPECT_EQ(mail->Attachments[1].Data, "%PDF");
  EXPECT_EQ(mail->MessageId, "unique.1@example.org");
  EXPECT_EQ(mail->Id, "7-55rgyOycdtT86vlTYv");
  // Header names match without regard to ASCII case.
  ASSERT_EQ(mail->Cc.size(), 1u);
  EXPECT_EQ(mail->Cc[0].Email(), "upper@case.org");
  EXPECT_TRUE(mail->ExtraHeaders.empty());
}

}  // namespace
