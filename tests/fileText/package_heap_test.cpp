// Heap bytes a package conversion holds, counted by replacing the global
// allocation functions in this test program alone.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "fileText/xlsx2txt.h"
#include "package_fixture.h"

namespace {

std::atomic<std::uint64_t> live{0}, peak{0}, total{0};

void* counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  std::uint64_t bytes = malloc_usable_size(p);
  total += bytes;
  std::uint64_t now = live += bytes;
  for (std::uint64_t was = peak.load(); now > was && !peak.compare_exchange_weak(was, now);) {
  }
  return p;
}

void uncounted(void* p) {
  if (p == nullptr) return;
  live -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace fileText {
namespace {

// Heap bytes allocated, and the most held at once, while `run` runs.
struct HeapUse {
  std::uint64_t peak = 0;
  std::uint64_t allocated = 0;
};
template <typename Run>
HeapUse measure(Run run) {
  std::uint64_t before = live.load(), allocatedBefore = total.load();
  peak = before;
  run();
  return {peak.load() - before, total.load() - allocatedBefore};
}

// About 1 MiB of words from a small vocabulary: text that packs some
// tenfold, as the strings of real workbooks do.
std::string wordsOfAbout(std::size_t bytes) {
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                                       "iota",  "kappa", "lambda", "mu",  "nu",      "xi",   "omicron", "pi"};
  std::string out;
  std::uint32_t state = 12345;
  while (out.size() < bytes) {
    state = state * 1103515245u + 12345u;
    out += kWords[(state >> 16) % 16];
    out += ' ';
  }
  return out;
}

// A workbook of one shared string, `text`, named by every cell of a sheet
// of `rows` rows of 100 cells.
std::vector<testing::ZipMember> oneStringInEveryCell(const std::string& text, int rows) {
  const std::string ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  std::string cells;
  for (int r = 1; r <= rows; ++r) {
    cells += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < 100; ++c) cells += "<c t=\"s\"><v>0</v></c>";
    cells += "</row>";
  }
  return {{"xl/workbook.xml", "<workbook" + ns + "><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>"},
          {"xl/sharedStrings.xml", "<sst" + ns + "><si><t>" + text + "</t></si></sst>"},
          {"xl/worksheets/sheet1.xml", "<worksheet" + ns + "><sheetData>" + cells + "</sheetData></worksheet>"}};
}

// Converts the workbook, members read with at most `memberCap` bytes, and
// expects it to fail as its text passes the cap; the heap it used.
HeapUse failsPastTheCap(const std::vector<testing::ZipMember>& members, std::uint64_t memberCap) {
  TempDir dir;
  const std::string path = dir.Write("book.xlsx", testing::MakeZip(members));
  common::Result<std::string> text = std::string();
  HeapUse use = measure([&] { text = XlsxText(memberCap).ToText(path); });
  EXPECT_FALSE(text.ok());
  if (!text.ok()) {
    EXPECT_EQ(text.error().Text(), "the text of the package is larger than the maximum");
  }
  return use;
}

// One shared string of 1 MiB named by 12,000 cells: 12 GiB of text from a
// package of some hundred kilobytes. The conversion fails as it passes the
// cap, having held and allocated a small multiple of its parts (1.3 GB held
// and 2.4 GB allocated while copies of the string were built up to the
// cap).
TEST(PackageHeap, ASharedStringInEveryCellFailsBeforeItIsBuilt) {
  const std::vector<testing::ZipMember> members = oneStringInEveryCell(wordsOfAbout(1 << 20), 120);
  std::uint64_t partBytes = 0;
  for (const auto& m : members) partBytes += m.data.size();
  HeapUse use = failsPastTheCap(members, 4 << 20);
  EXPECT_LT(use.peak, 8 * partBytes);
  EXPECT_LT(use.allocated, 16 * partBytes);
}

// One shared string of 64 MiB, under the member cap, named by 50,000
// cells: the conversion fails while the string is read, having held and
// allocated a small part of it (the whole part was inflated, then the
// string gathered and copied: 3 times the string held).
TEST(PackageHeap, AHugeSharedStringNamedPastTheCapFailsWhileItIsRead) {
  std::string huge;
  huge.reserve(64 << 20);
  while (huge.size() < (64u << 20)) huge += "lorem ipsum dolor sit amet ";
  const std::vector<testing::ZipMember> members = oneStringInEveryCell(huge, 500);
  HeapUse use = failsPastTheCap(members, 200 << 20);
  EXPECT_LT(use.peak, huge.size() / 8);
  EXPECT_LT(use.allocated, huge.size() / 4);
}

}  // namespace
}  // namespace fileText
