// ChmText with vostrel-chm-unpack on the CHM files made by
// tests/fixtures/chm/make_fixtures.sh (chmcmd) and by chm_writer.h, the
// reason an unpack that yields no page gives, the unpacker's name rules,
// hostile names, a hanging unpacker, and an empty temporary directory after
// every conversion.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chm_unpack.h"
#include "chm_writer.h"
#include "common/limits.h"
#include "config/base_config.h"
#include "fileText/chm2txt.h"
#include "fileText/htmlXe/html_xe.h"
#include "support/debug_sink.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

const std::string kFixtures = std::string(VOSTREL_FIXTURES) + "/chm/";

const std::string kDebugFile = CatchDebugLines("vostrel_chm_debug_");

std::string debugText() { return DebugLinesIn(kDebugFile); }

std::string page(int n) { return "----------Page" + std::to_string(n) + "----------\n"; }

// A page's text followed by its page line, which starts a line of its own.
std::string paged(std::string text, int n) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + page(n);
}

std::string htmlText(const std::string& html) {
  auto text = fileText::htmlXe::HtmlReader().ByteToText(html, 0);
  return text.ok() ? *text : "error";
}

// What the HTML reader makes of a page the fixture script writes.
std::string pageText(const std::string& title, const std::string& body) {
  auto text = fileText::htmlXe::HtmlReader().ByteToText(
      "<html><head><title>" + title + "</title></head><body><p>" + body + "</p></body></html>\n", 0);
  return text.ok() ? *text : "error";
}

class ChmReader : public ::testing::Test {
 protected:
  config::BaseConfig config() {
    config::BaseConfig cfg;
    cfg.TempPath = tmp_ + "/";
    cfg.ChmUnpacker = VOSTREL_CHM_UNPACKER;
    return cfg;
  }
  std::string convert(const std::string& path, const config::BaseConfig& cfg, std::int32_t timeoutMs = 30000) {
    auto text = fileText::ChmText(cfg, timeoutMs).ToText(path);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << path;
    if (!text.ok()) {
      // The work directory is gone when the message is read.
      EXPECT_EQ(text.error().Text().find(tmp_), std::string::npos) << text.error().Text();
      return "error: " + text.error().Text();
    }
    return *text;
  }
  std::string convert(const std::string& file) { return convert(kFixtures + file, config()); }
  // The text of a conversion that must succeed, and the lines it added to
  // the debug sink.
  std::pair<std::string, std::string> convertTelling(const std::string& chm, const config::BaseConfig& cfg) {
    std::size_t before = debugText().size();
    std::string text = convert(chm, cfg);
    EXPECT_FALSE(text.starts_with("error")) << text;
    return {text, debugText().substr(before)};
  }

  TempDir dir_;
  std::string tmp_ = [this] {
    std::string p = dir_.Path() + "/a/b/tmp";
    std::filesystem::create_directories(p);
    return p;
  }();
};

TEST_F(ChmReader, PagesInNameOrderEachWithItsPageLine) {
  // html/: a.htm, b.htm, empty.htm, notes.txt, style.css, sub/c.html.
  EXPECT_EQ(convert("pages.chm"), paged(pageText("A", "First page"), 1) + paged(pageText("B", "Second page"), 2) +
                                      page(3) + paged(pageText("C", "Nested page"), 4));
  // The folder is found whatever its letter case.
  EXPECT_EQ(convert("upper.chm"), paged(pageText("One", "Upper case folder"), 1));
}

TEST_F(ChmReader, WithoutHtmlFolderEveryPageOfTheTree) {
  // Root: Zeta.HTM, intro.htm, site.css, topics/guide.html.
  EXPECT_EQ(convert("rooted.chm"), paged(pageText("Zeta", "Upper case extension"), 1) +
                                       paged(pageText("Intro", "Root page"), 2) +
                                       paged(pageText("Guide", "Topic page"), 3));
  EXPECT_EQ(convert("flat.chm"), paged(pageText("Index", "No html folder"), 1));
  // styled.chm: an "html" folder of a style sheet and an image, the pages
  // in "topics".
  EXPECT_EQ(convert("styled.chm"),
            paged(pageText("One", "Topic outside html"), 1) + paged(pageText("Two", "Second topic"), 2));
}

TEST_F(ChmReader, ChmcmdFileWithGb2312AndUtf8Pages) {
  // As chmcmd writes it: the header's second GUID repeats the first.
  const std::string project = kFixtures + "chmcmd/html/";
  auto gb2312 = fileText::htmlXe::HtmlReader().ToText(project + "gb2312.htm");
  auto utf8 = fileText::htmlXe::HtmlReader().ToText(project + "utf8.htm");
  ASSERT_TRUE(gb2312.ok() && utf8.ok());
  std::string text = convert("chmcmd.chm");
  EXPECT_EQ(text, paged(*gb2312, 1) + paged(*utf8, 2));
  EXPECT_NE(text.find("简体中文页面"), std::string::npos) << text;
  EXPECT_NE(text.find("Crème brûlée, Ελληνικά, 日本語"), std::string::npos) << text;
}

// The text of many.chm: html/topic_page_number_001.htm to _150.htm,
// whose directory chmcmd writes over two listing chunks, naming the second
// as the first.
std::string manyText() {
  std::string want;
  for (int i = 1; i <= 150; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%03d", i);
    want += paged(pageText(std::string("Topic ") + n, std::string("Page ") + n + " ends here"), i);
  }
  return want;
}

TEST_F(ChmReader, ChmcmdFileOfTwoListingChunksKeepsEveryPage) { EXPECT_EQ(convert("many.chm"), manyText()); }

TEST_F(ChmReader, ADamagedBackLinkLosesNoPage) {
  // Chunk 0 (pages 001 to 108) links forward to chunk 1, whose back link
  // points at itself, forward, or past the end.
  const std::string many = ReadFile(kFixtures + "many.chm");
  for (std::uint32_t link : {1u, 2u, 0xFFFFFFF0u}) {
    std::string chm = many;
    chmWriter::SetLE32(chm, chmWriter::DirectoryChunkAt(chm, 1) + chmWriter::kPreviousLink, link);
    auto [text, said] = convertTelling(dir_.Write("in.chm", chm), config());
    EXPECT_EQ(text, manyText()) << link;
    EXPECT_EQ(said, "") << link;
  }
}

TEST_F(ChmReader, EverySkipOfADamagedDirectoryIsToldInOneDebugLine) {
  std::string many = ReadFile(kFixtures + "many.chm");
  chmWriter::SetLE32(many, chmWriter::DirectoryChunkAt(many, 1) + chmWriter::kPreviousLink, 0xFFFFFFFF);
  chmWriter::SetLE32(many, chmWriter::DirectoryChunkAt(many, 0) + chmWriter::kNextLink, 0xFFFFFFFF);
  // 160 pages over three listing chunks.
  using chmWriter::ChunkAt;
  const std::string three = chmWriter::Build(chmWriter::LongNamedPages(160));
  const int inChunk1 = chmWriter::GetLE16(three, ChunkAt(1) + chmWriter::kEntryCount);
  const int inChunk2 = chmWriter::GetLE16(three, ChunkAt(2) + chmWriter::kEntryCount);
  auto with = [&](auto change) {
    std::string chm = three;
    change(chm);
    return chm;
  };
  struct Case {
    const char* name;
    std::string chm;
    int pages;
  } cases[] = {
      // Pages 109 to 150 of chunk 1 are left.
      {"many.chm, chunk 0 off the chain", many, 42},
      {"chunk 1 no listing chunk", with([](std::string& c) { c.replace(ChunkAt(1), 4, "XXXX"); }), 160 - inChunk1},
      {"chunk 1 named last",
       with([](std::string& c) { chmWriter::SetLE32(c, chmWriter::kFirstListingField + 4, 1); }), 160 - inChunk2},
      {"chunk 1 counting five entries less",
       with([](std::string& c) { c[ChunkAt(1) + chmWriter::kEntryCount] -= 5; }), 155},
      {"chunk 1's first name running past the chunk",
       with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(1))] = '\xBF'; }), 160 - inChunk1},
      {"an entry in section 2", with([](std::string& c) { c[chmWriter::FirstEntrySection(c, ChunkAt(1))] = 2; }),
       159},
      {"a NUL in a name", with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(2)) + 4] = '\0'; }),
       159},
      {"a NUL as a name's second byte",
       with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(2)) + 2] = '\0'; }), 159},
  };
  for (const auto& c : cases) {
    std::string chm = dir_.Write("in.chm", c.chm);
    auto [text, said] = convertTelling(chm, config());
    EXPECT_NE(text.find(page(c.pages)), std::string::npos) << c.name;
    EXPECT_EQ(text.find(page(c.pages + 1)), std::string::npos) << c.name;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_NE(said.find("chm " + chm + ": partly readable, pages converted: " + std::to_string(c.pages) + ";"),
              std::string::npos)
        << c.name << ": " << said;
  }
  EXPECT_EQ(convertTelling(dir_.Write("in.chm", three), config()).second, "");
}

// The text of five_hundred.chm (html/pg_001.htm to pg_500.htm, listed by
// chmcmd in chunks 0 to 2, 183, 181 and 136 pages, before the index chunk
// 3), pages `skipFrom` to `skipTo` left out.
std::string fiveHundredText(int skipFrom, int skipTo) {
  std::string want;
  int n = 0;
  for (int i = 1; i <= 500; ++i) {
    if (i >= skipFrom && i <= skipTo) continue;
    char id[8];
    std::snprintf(id, sizeof id, "%03d", i);
    want += paged(pageText(std::string("Topic ") + id, std::string("Page ") + id + " ends here"), ++n);
  }
  return want;
}

TEST_F(ChmReader, DamagedListingChunksLoseNoPageUntold) {
  // The first two listing chunks of five_hundred.chm damaged in turn (the
  // third lists the compressed section too): every page the directory
  // still lists is read, and the pages lost are told; a damaged index chunk
  // loses nothing, and says nothing.
  const std::string sound = ReadFile(kFixtures + "five_hundred.chm");
  auto with = [&](std::size_t chunk, const char* signature) {
    std::string chm = sound;
    chm.replace(chmWriter::DirectoryChunkAt(chm, chunk), 4, signature);
    return chm;
  };
  ASSERT_EQ(chmWriter::GetLE32(sound, chmWriter::GetLE32(sound, chmWriter::kDirectoryField) + 0x20), 1u);
  struct Case {
    const char* name;
    std::string chm;
    int skipFrom, skipTo;
    bool told;
  } cases[] = {
      {"sound", sound, 0, 0, false},
      // Chunk 1's back link names chunk 0, no listing chunk any more.
      {"chunk 0 damaged", with(0, "PMGX"), 1, 183, true},
      // Chunk 0 links forward to the damaged chunk named first.
      {"chunk 1, named first, damaged", with(1, "XXXX"), 184, 364, true},
      {"the index chunk labelled as a listing chunk", with(3, "PMGL"), 0, 0, false},
      {"the index chunk damaged", with(3, "XXXX"), 0, 0, false},
  };
  for (const auto& c : cases) {
    std::string chm = dir_.Write("in.chm", c.chm);
    auto [text, said] = convertTelling(chm, config());
    const int pages = 500 - (c.skipFrom > 0 ? c.skipTo - c.skipFrom + 1 : 0);
    EXPECT_EQ(text, fiveHundredText(c.skipFrom, c.skipTo)) << c.name;
    if (!c.told) {
      EXPECT_EQ(said, "") << c.name;
      continue;
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_NE(said.find("chm " + chm + ": partly readable, pages converted: " + std::to_string(pages) + ";"),
              std::string::npos)
        << c.name << ": " << said;
    EXPECT_NE(said.find("passed over: listing chunks 1,"), std::string::npos) << c.name << ": " << said;
  }
}

TEST_F(ChmReader, AChunkCountingPastItsEntriesIsToldAndLosesNoPage) {
  // overcount.chm (made by make_overcount.py): chunk 0 lists pages 1 to 50
  // but counts 65,535 entries, running into bytes left over in its free
  // space that name pages 51 to 80 at the next pages' data. Each of the 120
  // pages reads as itself, and the damaged chunk is told.
  std::string want;
  for (int i = 1; i <= 120; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "%03d", i);
    want += paged(pageText(std::string("Page ") + id, std::string("Page ") + id + " of the help file"), i);
  }
  // A short path, so that the note of the unpacker's line stays whole.
  const std::string chm = dir_.Write("in.chm", ReadFile(kFixtures + "overcount.chm"));
  auto [text, said] = convertTelling(chm, config());
  EXPECT_EQ(text, want);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("chm " + chm + ": partly readable, pages converted: 120;"), std::string::npos) << said;
  EXPECT_NE(said.find("passed over: listing chunks 1, entries 0, names past a chunk's entries 30"), std::string::npos)
      << said;
}

TEST_F(ChmReader, PagesOutsideHtmlFollowItsPages) {
  // The pages under html/ first, then the rest of the tree in name order.
  std::string chm = dir_.Write("spread.chm", chmWriter::Build({{"/about.htm", "<p>about</p>"},
                                                              {"/html/one.htm", "<p>one</p>"},
                                                              {"/html/sub/deep.htm", "<p>deep</p>"},
                                                              {"/topics/two.htm", "<p>two</p>"},
                                                              {"/three.htm", "<p>three</p>"}}));
  EXPECT_EQ(convert(chm, config()), paged(htmlText("<p>one</p>"), 1) + paged(htmlText("<p>deep</p>"), 2) +
                                        paged(htmlText("<p>about</p>"), 3) + paged(htmlText("<p>three</p>"), 4) +
                                        paged(htmlText("<p>two</p>"), 5));
}

TEST_F(ChmReader, TheRestOfTheTreeNeverTakesHtmlAgain) {
  // Links into html/ from the rest of the tree, and one climbing back to
  // its top, are not followed: html/a.htm is read once.
  std::string script =
      dir_.Write("links.sh",
                 "#!/bin/sh\nmkdir -p \"$2/html\" \"$2/z\"; echo '<p>x</p>' > \"$2/html/a.htm\"; "
                 "ln -s html \"$2/other\"; ln -s .. \"$2/z/up\"; ln -s ../html/a.htm \"$2/z/a.htm\"\n");
  ::chmod(script.c_str(), 0700);
  auto cfg = config();
  cfg.ChmUnpacker = script;
  EXPECT_EQ(convert(kFixtures + "pages.chm", cfg), paged(htmlText("<p>x</p>\n"), 1));
}

TEST_F(ChmReader, EachPageLineStartsALineOfItsOwn) {
  // pages.chm's first page ends with the words "First page".
  std::string text = convert("pages.chm");
  EXPECT_NE(text.find("First page\n----------Page1----------\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("page----------"), std::string::npos) << text;
}

TEST_F(ChmReader, NamesWithTwoDotsInsideAComponentAreKept) {
  // dots.chm: html/..hidden.htm, html/a..b.htm, html/c.htm.
  EXPECT_EQ(convert("dots.chm"), paged(pageText("Hidden", "Two dots in front"), 1) +
                                     paged(pageText("AB", "Two dots inside"), 2) +
                                     paged(pageText("C", "Plain name"), 3));
}

TEST_F(ChmReader, NoPageInTheHtmlFolderNorAnywhereElseFails) {
  std::string script = dir_.Write("no-page.sh",
                                  "#!/bin/sh\nmkdir -p \"$2/html/img\" \"$2/css\"; echo 'p {}' > \"$2/html/site.css\"; "
                                  "echo x > \"$2/html/img/dot.gif\"; echo 'p {}' > \"$2/css/more.css\"\n");
  ::chmod(script.c_str(), 0700);
  auto cfg = config();
  cfg.ChmUnpacker = script;
  EXPECT_EQ(convert(kFixtures + "pages.chm", cfg), "error: no HTML page in the CHM file");
}

TEST_F(ChmReader, APartlyReadableChmIsToldInOneDebugLine) {
  auto linesAdded = [&](const std::string& chm, const config::BaseConfig& cfg) {
    std::string added = convertTelling(chm, cfg).second;
    return std::make_pair(static_cast<int>(std::count(added.begin(), added.end(), '\n')), added);
  };
  // A page whose data is cut beside one that unpacks.
  std::string cut = dir_.Write("cut.chm", chmWriter::Build({{"/html/a.htm", "<p>kept</p>"},
                                                            {"/html/b.htm", "<p>cut</p>", 1 << 20}}));
  auto [cutLines, cutSaid] = linesAdded(cut, config());
  EXPECT_EQ(cutLines, 1) << cutSaid;
  EXPECT_NE(cutSaid.find("chm " + cut + ": partly readable, pages converted: 1; unpacker: "), std::string::npos) << cutSaid;
  // Three names refused, one page converted.
  auto [hostileLines, hostileSaid] = linesAdded(kFixtures + "hostile.chm", config());
  EXPECT_EQ(hostileLines, 1) << hostileSaid;
  EXPECT_NE(hostileSaid.find("3 left out"), std::string::npos) << hostileSaid;
  // A sound file says nothing.
  EXPECT_EQ(linesAdded(kFixtures + "pages.chm", config()).first, 0);
}

TEST_F(ChmReader, AnUnpackThatYieldsNothingSaysWhy) {
  const std::string chmcmd = ReadFile(kFixtures + "chmcmd.chm");
  struct Case {
    const char* name;
    std::string content;
    std::string want;
  } cases[] = {
      {"empty", "", "error: not a CHM file"},
      {"text", "just some words\n", "error: not a CHM file"},
      {"signature only", "ITSF but not really", "error: damaged CHM"},
      {"cut before the directory", chmcmd.substr(0, 0x100), "error: damaged CHM"},
      // The directory reads, but no page's data does: folders and other
      // files unpacked are no pages.
      {"every page's data garbled", chmWriter::GarbleTail(chmcmd), "error: damaged CHM"},
      {"the only page cut short", chmWriter::Build({{"/html/a.htm", "<p>a</p>", 1 << 20}}), "error: damaged CHM"},
      // A directory that lists nothing, not even the system files.
      {"no entry", chmWriter::Build({}), "error: damaged CHM"},
      {"no listing chunk", [] {
         std::string chm = chmWriter::Build({{"/html/a.htm", "<p>a</p>"}});
         chm.replace(chmWriter::ChunkAt(0), 4, "XXXX");
         return chm;
       }(), "error: damaged CHM"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(dir_.Write("in.chm", c.content), config()), c.want) << c.name;
  // Pages that unpack are converted whatever happened to the others.
  EXPECT_EQ(convert(dir_.Write("in.chm", chmWriter::Build({{"/html/a.htm", "<p>kept</p>"},
                                                          {"/html/b.htm", "<p>cut</p>", 1 << 20}})),
                    config()),
            paged(htmlText("<p>kept</p>"), 1));
}

TEST_F(ChmReader, TheUnpackersReasonStandsWhateverFoldersItLeft) {
  struct Case {
    const char* name;
    const char* script;
    std::string want;
  } cases[] = {
      {"damaged, an empty html folder left", "mkdir \"$2/html\"; exit 3", "error: damaged CHM"},
      {"damaged, other files left", "mkdir -p \"$2/html/sub\"; echo x > \"$2/readme\"; exit 3", "error: damaged CHM"},
      {"not a CHM, folders only", "mkdir -p \"$2/html/sub\"; exit 1", "error: not a CHM file"},
      // A page is a page, whatever the status.
      {"damaged, a page left", "mkdir \"$2/html\"; echo '<p>x</p>' > \"$2/html/a.htm\"; exit 3",
       paged(htmlText("<p>x</p>\n"), 1)},
  };
  for (const auto& c : cases) {
    auto cfg = config();
    cfg.ChmUnpacker = dir_.Write("unpack.sh", std::string("#!/bin/sh\n") + c.script + "\n");
    ::chmod(cfg.ChmUnpacker.c_str(), 0700);
    EXPECT_EQ(convert(kFixtures + "pages.chm", cfg), c.want) << c.name;
  }
}

TEST_F(ChmReader, NoPageAtAllIsTheWalkError) {
  // An unpacker that leaves a tree without pages, or none at all, without
  // saying why.
  auto silent = config();
  silent.ChmUnpacker = dir_.Write("silent.sh", "#!/bin/sh\nexit 0\n");
  ::chmod(silent.ChmUnpacker.c_str(), 0700);
  // The folder is named as the CHM names its files: the work directory is
  // gone by the time the message is read.
  EXPECT_EQ(convert(kFixtures + "pages.chm", silent), "error: walk chm pages: can't find \"/html\"");
  // A tree of other files only, whatever the unpacker's status.
  std::string script =
      dir_.Write("css-only.sh", "#!/bin/sh\nmkdir \"$2/css\"; echo 'p {}' > \"$2/css/site.css\"; exit 1\n");
  ::chmod(script.c_str(), 0700);
  auto cssOnly = config();
  cssOnly.ChmUnpacker = script;
  EXPECT_TRUE(convert(kFixtures + "pages.chm", cssOnly).ends_with("/html\""));
  // A missing unpacker looks like one that unpacked nothing.
  auto cfg = config();
  cfg.ChmUnpacker = dir_.Path() + "/no-such-unpacker";
  EXPECT_TRUE(convert(kFixtures + "pages.chm", cfg).ends_with("/html\""));
}

TEST_F(ChmReader, HostileNamesStayInsideTheWorkDirectory) {
  // a.htm became "/../../a.ht", b.htm "//tmp/b.htm", empty.htm
  // "/html\..\ex.htm": only c.html is left to convert.
  EXPECT_EQ(convert("hostile.chm"), paged(pageText("C", "Nested page"), 1));
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.Path())) files += !e.is_directory();
  EXPECT_EQ(files, 0u);
  EXPECT_FALSE(std::filesystem::exists("/tmp/b.htm"));
}

TEST_F(ChmReader, HangingUnpackerEndsWithTheTimeout) {
  std::string script = dir_.Write("hang.sh", "#!/bin/sh\nmkdir \"$2/html\"; echo '<p>x</p>' > \"$2/html/a.htm\"; exec sleep 30\n");
  ::chmod(script.c_str(), 0700);
  auto cfg = config();
  cfg.ChmUnpacker = script;
  EXPECT_EQ(convert(kFixtures + "pages.chm", cfg, 200), "error: timeout of file decompile");
}

TEST_F(ChmReader, PagesShareTheDocumentsGridBudget) {
  // Two copies of a page whose grid takes more than half of the budget of
  // the help file's bytes: the second finds it spent by the first and is
  // written cell by cell.
  const std::string chm = kFixtures + "pages.chm";
  TwoCopies copies = TwoCopiesOverOneBudget([&](const std::string&) { return fileText::htmlXe::GridBudget::ForFile(chm); });
  std::string source = dir_.Write("tall.htm", "<meta http-equiv='content-type' content='text/html; charset=utf-8'>" + copies.page);
  std::string script = dir_.Write("two-pages.sh", "#!/bin/sh\nmkdir \"$2/html\"; cp '" + source + "' \"$2/html/a.htm\"; cp '" +
                                                      source + "' \"$2/html/b.htm\"\n");
  ::chmod(script.c_str(), 0700);
  auto cfg = config();
  cfg.ChmUnpacker = script;
  EXPECT_EQ(convert(chm, cfg), paged(copies.grid, 1) + paged(copies.cells, 2));
}

TEST_F(ChmReader, CompressedTablePagesGetTheBudgetOfTheFile) {
  // bombs.chm: twelve pages whose tables are all padding (a cell of 20,000
  // empty lines beside fifteen others), some 80 KB each unpacked and a few
  // hundred bytes packed. The grids of all pages together stay within the
  // budget of the help file's own bytes.
  const std::string chm = kFixtures + "bombs.chm";
  std::string text = convert("bombs.chm");
  ASSERT_FALSE(text.starts_with("error")) << text;
  EXPECT_NE(text.find(page(12)), std::string::npos);
  EXPECT_LE(text.size(), 16 * 1024 + 10 * std::filesystem::file_size(chm) + 12 * page(12).size());
}

// A name of `n` components: folders "d", then "x.htm".
std::string nested(std::size_t n) {
  std::string name;
  for (std::size_t i = 1; i < n; ++i) name += "d/";
  return name + "x.htm";
}

TEST(ChmUnpackNames, SystemFilesSkippedOneSlashStrippedHostileRefused) {
  struct Case {
    std::string internal;
    std::optional<std::string> want;
  } cases[] = {
      {"/html/a.htm", "html/a.htm"},
      {"/#SYSTEM", std::nullopt},
      {"/$FIftiMain", std::nullopt},
      {"/$WWKeywordLinks/BTree", std::nullopt},
      {"html/rel.htm", "html/rel.htm"},
      {"/../x", std::nullopt},
      {"/a/../../x", std::nullopt},
      {"//x", std::nullopt},
      {"/a\\b.htm", std::nullopt},
      {std::string("/a\0b.htm", 8), std::nullopt},
      {"/", std::nullopt},
      {"/dir/", std::nullopt},
      {"/a//b.htm", std::nullopt},
      {"/a.b/c#d.htm", "a.b/c#d.htm"},
      // Two dots are refused only as a component of their own.
      {"/html/a..b.htm", "html/a..b.htm"},
      {"/..hidden.htm", "..hidden.htm"},
      {"/html/x../y..", "html/x../y.."},
      {"/html/..", std::nullopt},
      {"/..", std::nullopt},
      {"/html/../x.htm", std::nullopt},
      // As many components as the limit allows, and one more.
      {"/" + nested(common::limits::kMaxChmNameComponents), nested(common::limits::kMaxChmNameComponents)},
      {"/" + nested(common::limits::kMaxChmNameComponents + 1), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(chmUnpack::OutputName(c.internal), c.want) << c.internal;
}

TEST(ChmUnpackCaps, FilesPastTheCapsAreLeftOut) {
  TempDir dir;
  chmUnpack::Summary summary;
  ASSERT_EQ(chmUnpack::Unpack(kFixtures + "pages.chm", dir.Path(), 2, 1 << 20, summary), chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_EQ(summary.refused, 5u);
  chmUnpack::Summary tiny;
  ASSERT_EQ(chmUnpack::Unpack(kFixtures + "upper.chm", dir.Path() + "/", 100, 0, tiny), chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(tiny.written, 0u);
  chmUnpack::Summary none;
  EXPECT_EQ(chmUnpack::Unpack(kFixtures + "make_fixtures.sh", dir.Path(), 100, 1 << 20, none),
            chmUnpack::Outcome::NotChm);
}

}  // namespace
