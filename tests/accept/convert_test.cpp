// Synchronous conversion of local files, the last-error store, Ver, LogTest.
#include <cstring>
#include <filesystem>
#include <string>

#include "library.h"

// Checks conversion through the library's exports on local files. The Convert fixture loads the
// library first; each test then writes or copies its input into the test directory, converts it,
// and compares the text or the "@ErrCode:" string, often with the last-error message as well.
// Tests on sample documents read them from VOSTREL_FIXTURES, and two of them skip when theirs are
// absent. The function declared here is compiled as C, so it needs C linkage; it returns 0 on
// success and -1 otherwise.
extern "C" int accept_c_to_string(const char* libPath, const char* path, char* out, size_t outSize);

namespace accept {
namespace {

// The UTF-8 byte order mark. ToTextFile and LogTest put it at the start of a new file, while
// strings from ToString come without it.
const std::string kBom = "\xEF\xBB\xBF";

// LibraryTest leaves the library unloaded, so tests that convert need this Load. The temporary
// directory is a subdirectory of the test's own, which lets a test check what is left in it.
class Convert : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    Lib().Load((dir() + "tmp").c_str());
  }
};

TEST_F(Convert, TextFileComesBackAsItsText) {
  // Holds two-byte and three-byte UTF-8 sequences, which must come back byte for byte.
  const std::string text = "first line\nzweite Zeile: \xC3\xA4\xC3\xB6\xC3\xBC\n\xE4\xB8\xAD\xE6\x96\x87\n";
  WriteFile(dir() + "a.txt", text);
  EXPECT_EQ(ToStdString((dir() + "a.txt").c_str()), text);
  // Upper-case extensions are lower-cased before the lookup.
  WriteFile(dir() + "B.TXT", "upper");
  EXPECT_EQ(ToStdString((dir() + "B.TXT").c_str()), "upper");
  // Successful conversions leave the error store empty, so LastErr still gives null.
  EXPECT_EQ(Lib().LastErr(), nullptr);
}

TEST_F(Convert, FailuresGiveTheirCodeAndMessage) {
  struct Case {
    std::string path;
    std::string result;
    std::string message;
  };
  // The file exists, so code 5 below comes from its unknown format and not from a failed open.
  WriteFile(dir() + "data.xyz", "unknown format");
  const Case cases[] = {
      // Paths keep "/" and are shown as given.
      {dir() + "sub/missing.txt", "@ErrCode:2", "Open \"" + dir() + "sub/missing.txt\" error!"},
      {"", "@ErrCode:2", "Open \"\" error!"},
      {dir() + "data.xyz", "@ErrCode:5", "a unsupported file format!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ToStdString(c.path.c_str()), c.result);
    EXPECT_EQ(LastErrText(), c.message);
  }
  // A null path is treated like an empty one, down to the message.
  EXPECT_EQ(ToStdString(nullptr), "@ErrCode:2");
  EXPECT_EQ(LastErrText(), "Open \"\" error!");
}

TEST_F(Convert, LastErrKeepsTheLatestFailureAndHandsOutCopies) {
  EXPECT_EQ(Lib().LastErr(), nullptr);
  WriteFile(dir() + "ok.txt", "fine");
  EXPECT_EQ(ToStdString("nope.txt"), "@ErrCode:2");
  EXPECT_EQ(ToStdString((dir() + "ok.txt").c_str()), "fine");
  // A success does not clear it, nor does reading it.
  const char* first = Lib().LastErr();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "Open \"nope.txt\" error!");
  const char* second = Lib().LastErr();  // frees `first`; do not touch it again
  ASSERT_NE(second, nullptr);
  // Only the addresses are compared. They are sure to differ only when the new copy is allocated
  // before the old one is freed.
  EXPECT_NE(first, second);
  EXPECT_STREQ(second, "Open \"nope.txt\" error!");
  // The later failure wins.
  EXPECT_EQ(ToStdString("other.txt"), "@ErrCode:2");
  EXPECT_EQ(LastErrText(), "Open \"other.txt\" error!");
}

TEST_F(Convert, ToTextFileWritesByteOrderMarkAndText) {
  WriteFile(dir() + "in.txt", "hello\n");
  EXPECT_EQ(Lib().ToTextFile((dir() + "in.txt").c_str(), (dir() + "out.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir() + "out.txt"), kBom + "hello\n");
  // An existing output file is replaced.
  WriteFile(dir() + "in.txt", "x");
  // The second text is shorter than the first, so bytes left over from the old output would show.
  EXPECT_EQ(Lib().ToTextFile((dir() + "in.txt").c_str(), (dir() + "out.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir() + "out.txt"), kBom + "x");
  EXPECT_EQ(Lib().LastErr(), nullptr);
}

TEST_F(Convert, ToTextFileFailures) {
  WriteFile(dir() + "in.txt", "hello");
  // Output in a directory that does not exist: 3 with the file system's message.
  EXPECT_EQ(Lib().ToTextFile((dir() + "in.txt").c_str(), (dir() + "no/dir/out.txt").c_str()), 3);
  // The wording comes from the file system and is left open; the check is only that a message was
  // stored.
  EXPECT_NE(LastErrText(), "<null>");
  // Missing parent directories of the output are not created.
  EXPECT_FALSE(std::filesystem::exists(dir() + "no"));
  // A failed conversion leaves the output alone.
  WriteFile(dir() + "out.txt", "previous");
  EXPECT_EQ(Lib().ToTextFile((dir() + "missing.txt").c_str(), (dir() + "out.txt").c_str()), 2);
  EXPECT_EQ(LastErrText(), "Open \"" + dir() + "missing.txt\" error!");
  EXPECT_EQ(ReadFile(dir() + "out.txt"), "previous");
  // With both paths null the result is the input's code 2, not the output's 3: the input is dealt
  // with first.
  EXPECT_EQ(Lib().ToTextFile(nullptr, nullptr), 2);
}

TEST_F(Convert, ZeroByteCutsTheStringButNotTheFile) {
  // The length has to be given, since a string built from the literal alone would end at the zero
  // byte after "ab".
  const std::string text("ab\0cd", 5);
  WriteFile(dir() + "nul.txt", text);
  // Calls the export directly to look at the raw C string, which the test must then free itself.
  char* s = Lib().ToString((dir() + "nul.txt").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::strlen(s), 2u);
  EXPECT_STREQ(s, "ab");
  Lib().FreeString(s);
  EXPECT_EQ(Lib().ToTextFile((dir() + "nul.txt").c_str(), (dir() + "out.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir() + "out.txt"), kBom + text);
}

// Binary Office files go the whole road: the first bytes pick the reader,
// whatever the Office-family extension says.
TEST_F(Convert, OfficeBinaryFilesByContent) {
  const std::string doc = std::string(VOSTREL_FIXTURES) + "/doc/lo_sample.doc";
  const std::string ppt = std::string(VOSTREL_FIXTURES) + "/doc/lo_sample.ppt";
  const std::string xls = std::string(VOSTREL_FIXTURES) + "/xls/lo_sample.xls";
  if (!std::filesystem::exists(doc) || !std::filesystem::exists(ppt) || !std::filesystem::exists(xls))
    GTEST_SKIP() << "no Office fixtures";
  // The copies carry extensions of other formats of the same family, so they convert only if the
  // content decides.
  std::filesystem::copy_file(doc, dir() + "renamed.docx");
  std::filesystem::copy_file(ppt, dir() + "renamed.pptx");
  std::filesystem::copy_file(xls, dir() + "renamed.et");
  std::filesystem::copy_file(xls, dir() + "renamed.xlsx");
  struct Case {
    std::string path;
    std::string phrase;
  };
  // Each renamed copy expects the same phrase as its original. Only a phrase is searched for, so
  // the rest of the output may change.
  const Case cases[] = {
      {doc, "The first paragraph has plain words."},
      {dir() + "renamed.docx", "The first paragraph has plain words."},
      {ppt, "First slide title"},
      {dir() + "renamed.pptx", "First slide title"},
      {xls, "alpha 1 2020-06-18 Home (https://example.com/) \n"},
      {dir() + "renamed.et", "alpha 1 2020-06-18 Home (https://example.com/) \n"},
      {dir() + "renamed.xlsx", "alpha 1 2020-06-18 Home (https://example.com/) \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_NE(ToStdString(c.path.c_str()).find(c.phrase), std::string::npos);
  }
  // A plain-text file with an Office extension has no reader.
  WriteFile(dir() + "plain.doc", "just some text, not a document");
  EXPECT_EQ(ToStdString((dir() + "plain.doc").c_str()), "@ErrCode:5");
  EXPECT_EQ(LastErrText(), "a unsupported file format!");
}

// ZIP packages through the C interface: every package extension, a Word
// package renamed ".doc" sniffed as a package, and a damaged package as code 1.
TEST_F(Convert, PackagesByExtensionAndContent) {
  const std::string fixtures = std::string(VOSTREL_FIXTURES) + "/package/";
  if (!std::filesystem::exists(fixtures + "lo_sample.docx")) GTEST_SKIP() << "no package fixtures";
  struct Case {
    const char* fixture;
    const char* name;
    const char* phrase;
  };
  // One fixture serves several extensions of its family. The phrase belongs to the fixture, so
  // rows with the same fixture share it.
  const Case cases[] = {
      {"lo_sample.docx", "a.docx", "plain words"}, {"lo_sample.docx", "a.docm", "plain words"},
      {"lo_sample.docx", "a.dotm", "plain words"}, {"lo_sample.docx", "a.doc", "plain words"},
      {"lo_sample.odt", "a.odt", "plain words"},   {"lo_sample.xlsx", "a.xlsx", "apples"},
      {"lo_sample.xlsx", "a.xlsm", "apples"},      {"lo_sample.xlsx", "a.xltm", "apples"},
      {"lo_sample.pptx", "a.pptx", "Opening"},     {"lo_sample.pptx", "a.pptm", "Opening"},
      {"lo_sample.pptx", "a.potm", "Opening"},     {"lo_sample.pptx", "a.ppsm", "Opening"},
      {"sample.ofd", "a.ofd", "Quarterly report"}, {"sample.emmx", "a.emmx", "Project plan"},
      {"sample.xmind", "a.xmind", "Central idea"}, {"sample.gmind", "a.gmind", "Tickets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // copy_file throws when the target exists, so each name in the table may appear only once.
    std::filesystem::copy_file(fixtures + c.fixture, dir() + c.name);
    EXPECT_NE(ToStdString((dir() + c.name).c_str()).find(c.phrase), std::string::npos);
  }
  // A ZIP file keeps its central directory at the end, so the first 2000 bytes alone lack it. The
  // fixture must be longer than that for the cut to matter.
  WriteFile(dir() + "cut.docx", ReadFile(fixtures + "lo_sample.docx").substr(0, 2000));
  EXPECT_EQ(ToStdString((dir() + "cut.docx").c_str()), "@ErrCode:1");
  EXPECT_EQ(LastErrText(), "zip: not a valid zip file");
}

// Containers through the C interface: a ZIP archive's members, and a CHM
// unpacked by vostrel-chm-unpack found next to the library.
TEST_F(Convert, ZipArchivesAndChmFiles) {
  const std::string fixtures = std::string(VOSTREL_FIXTURES);
  std::filesystem::copy_file(fixtures + "/zip/two.zip", dir() + "two.zip");
  const std::string bar(17, '+');
  // Each member gets a heading line with its name between two runs of 17 plus signs. The image has
  // no text, so only its heading appears.
  EXPECT_EQ(ToStdString((dir() + "two.zip").c_str()), bar + "a.txt" + bar + "\nhello\n\n" + bar + "b.png" + bar + "\n\n");
  std::filesystem::copy_file(fixtures + "/chm/pages.chm", dir() + "pages.chm");
  std::string chm = ToStdString((dir() + "pages.chm").c_str());
  EXPECT_NE(chm.find("Nested page"), std::string::npos) << chm;
  EXPECT_NE(chm.find("----------Page4----------\n"), std::string::npos) << chm;
  // A CHM whose directory reads but none of whose pages does.
  std::string garbled = ReadFile(fixtures + "/chm/chmcmd.chm");
  // Overwrites the last 1024 bytes and leaves the front with the directory intact. The fixture
  // must be at least that long: for a shorter one the unsigned start index would wrap and the loop
  // would change nothing.
  for (std::size_t i = garbled.size() - 0x400; i < garbled.size(); ++i) garbled[i] = '\xA5';
  WriteFile(dir() + "garbled.chm", garbled);
  EXPECT_EQ(ToStdString((dir() + "garbled.chm").c_str()), "@ErrCode:1");
  EXPECT_EQ(LastErrText(), "damaged CHM");
  // Unpacking must leave nothing behind in the temporary directory, neither after the good CHM nor
  // after the damaged one.
  EXPECT_TRUE(std::filesystem::is_empty(dir() + "tmp"));
}

TEST_F(Convert, HostWrittenInC) {
  WriteFile(dir() + "c.txt", "from C");
  char out[64];
  // The C code never calls Load. Its dlopen gets the library that this process already has open,
  // so the Load from SetUp counts for it too.
  ASSERT_EQ(accept_c_to_string(VOSTREL_LIB_PATH, (dir() + "c.txt").c_str(), out, sizeof out), 0);
  EXPECT_STREQ(out, "from C");
}

TEST_F(Convert, VerIsANewStringEachTime) {
  char* a = Lib().Ver();
  char* b = Lib().Ver();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both strings are still allocated here, so different addresses prove that they are separate
  // copies.
  EXPECT_NE(a, b);
  EXPECT_STREQ(a, "Ver:2.1.0");
  EXPECT_STREQ(b, "Ver:2.1.0");
  Lib().FreeString(a);
  Lib().FreeString(b);
  // Freeing null is allowed and does nothing.
  Lib().FreeString(nullptr);
}

TEST_F(Convert, LogTestAppendsExactlyTheText) {
  Lib().LogTest(nullptr, nullptr);
  Lib().LogTest("", "");
  // Null and "" act alike: the file name falls back to log.txt and the text to "---null---", so
  // two calls write it twice. The mark is written only once, when the file is created, and no line
  // break is added.
  EXPECT_EQ(ReadFile(dir() + "log.txt"), kBom + "---null------null---");
  Lib().LogTest((dir() + "mine.log").c_str(), "one ");
  Lib().LogTest((dir() + "mine.log").c_str(), "two");
  EXPECT_EQ(ReadFile(dir() + "mine.log"), kBom + "one two");
}

TEST_F(Convert, PdfPagesComeBackWithTheirMarkers) {
  const std::string pdfs = std::string(VOSTREL_FIXTURES) + "/pdf_text/";
  // A page is a heading line with its number, then its text, then blank lines. ToString and
  // ToTextFile must agree on all of it, apart from the byte order mark.
  const std::string hello = "----------Page1----------\nHello World\n\n\n\n";
  EXPECT_EQ(ToStdString((pdfs + "hello.pdf").c_str()), hello);
  EXPECT_EQ(Lib().ToTextFile((pdfs + "hello.pdf").c_str(), (dir() + "hello.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir() + "hello.txt"), kBom + hello);
  // A user password we do not have, and a one-page file whose page fails.
  EXPECT_EQ(ToStdString((pdfs + "tj_user.pdf").c_str()), "@ErrCode:1");
  EXPECT_EQ(LastErrText(), "Wrong password");
  EXPECT_EQ(ToStdString((pdfs + "bad_contents1.pdf").c_str()), "@ErrCode:1");
  EXPECT_EQ(LastErrText(), "unsupported encoding method (NoSuchFilter)");
}

}  // namespace
}  // namespace accept
