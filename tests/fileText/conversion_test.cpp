// Whole conversions, the guard and writing results.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "fileText/dispatch_guard.h"
#include "fileText/file_text.h"
#include "fileText/result_messages.h"
#include "fileText/x2txt.h"
#include "support/test_files.h"

namespace {

// The name and the bytes both matter: c.doc and d.docx hold content that gets the same code 5 and
// message as e.bin. In these cases code 0 goes with an empty message, and a nonzero code with
// empty text.
TEST(CheckAndToString, CodesForTheMainPaths) {
  TempDir dir;
  config::BaseConfig cfg;
  struct Case {
    const char* name;
    std::string content;
    int code;
    std::string text;
    std::string message;
  } cases[] = {
      {"a.txt", "caf\xE9", 0, "caf\xC3\xA9", ""},
      {"EMPTY.TXT", "", 0, "", ""},
      {"b.py", "\xEF\xBB\xBFprint()", 0, "\xEF\xBB\xBFprint()", ""},
      {"c.doc", "plain words, not a document", 5, "", "a unsupported file format!"},
      {"d.docx", "PK\x03\x04", 5, "", "a unsupported file format!"},
      {"e.bin", "data", 5, "", "a unsupported file format!"},
      {"f.pdf", "%PDF-1.4", 1, "", "EOF not found"},
  };
  for (const auto& c : cases) {
    auto r = fileText::CheckAndToString(dir.Write(c.name, c.content), cfg);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.error.Text(), c.message) << c.name;
  }
}

TEST(CheckAndToString, XTextReadsOnlyTextExtensions) {
  TempDir dir;
  fileText::XText reader({".txt"});
  // An extension missing from the reader's list gives success with empty text, not an error, so a
  // caller can't tell it from an empty file by the result alone.
  auto other = reader.ToText(dir.Write("a.md", "x"));
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(*other, "");
  // The extension match ignores case: .TXT is read under the .txt entry.
  EXPECT_EQ(*reader.ToText(dir.Write("a.TXT", "x")), "x");
}

// Has no normal return: each value of what_ leaves ToText by a different kind of exception, two of
// them not derived from std::exception.
class ThrowingReader : public fileText::TextReader {
 public:
  explicit ThrowingReader(int what) : what_(what) {}
  common::Result<std::string> ToText(const std::string&) override {
    switch (what_) {
      case 0: {
        std::vector<int> table(3);
        // at() checks the index, so 7 against size 3 throws std::out_of_range; operator[] would be
        // undefined behaviour.
        return std::to_string(table.at(7));  // runs past the end of a table
      }
      case 1: throw "a C string";
      case 2: throw 42;
      default: throw std::bad_alloc();
    }
  }

 private:
  int what_;
};

TEST(RunGuarded, EscapedFaultsBecomeCodeOne) {
  struct Case {
    int what;
    std::string prefix;
    // A thrown int carries no message, so its type name is what the text must show.
    std::string contains;
  } cases[] = {
      {0, "runtime error - ", "vector"},
      {1, "error - ", "a C string"},
      {2, "error - ", "int"},
      {3, "runtime error - ", "bad_alloc"},
  };
  for (const auto& c : cases) {
    ThrowingReader reader(c.what);
    auto r = fileText::RunGuarded([&] { return fileText::ConvertWith(&reader, "x.txt"); });
    EXPECT_EQ(r.code, fileText::kCodeReaderFailed);
    EXPECT_EQ(r.text, "");
    // rfind from position 0 can match only at the start, so "runtime error - " does not pass for
    // "error - ", which sits at index 8 there.
    EXPECT_EQ(r.error.Text().rfind(c.prefix, 0), 0u) << r.error.Text();
    EXPECT_NE(r.error.Text().find(c.contains), std::string::npos) << r.error.Text();
  }
  // Called outside RunGuarded, so a null reader must come back as a result and not as an
  // exception.
  EXPECT_EQ(fileText::ConvertWith(nullptr, "x").error.Text(), fileText::kMsgUnsupported);
}

TEST(SaveToUtf8Text, WritesMarkAndTextOrReportsTheFailure) {
  TempDir dir;
  std::string out = dir.File("out.txt");
  ASSERT_TRUE(fileText::SaveToUtf8Text(out, "").ok());
  EXPECT_EQ(ReadFile(out), "\xEF\xBB\xBF");
  // The explicit length 3 keeps the text from ending at its zero byte.
  ASSERT_TRUE(fileText::SaveToUtf8Text(out, std::string("a\0b", 3)).ok());
  EXPECT_EQ(ReadFile(out), std::string("\xEF\xBB\xBF" "a\0b", 6));  // replaced, zero byte kept
  auto missing = fileText::SaveToUtf8Text(dir.File("no/such/dir/out.txt"), "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().Text().find("No such file or directory"), std::string::npos) << missing.error().Text();
  EXPECT_FALSE(fileText::SaveToUtf8Text(dir.Path(), "x").ok());  // a directory
  // /dev/full opens normally but fails writes for lack of space, so this covers errors that appear
  // only on writing or flushing. Systems without the device skip it.
  if (::access("/dev/full", W_OK) == 0) {
    auto full = fileText::SaveToUtf8Text("/dev/full", "x");
    ASSERT_FALSE(full.ok());
    EXPECT_NE(full.error().Text().find("No space left"), std::string::npos);
  }
}

}  // namespace
