/*
 * Encodes JBIG2 symbol dictionary and text region segments with arithmetic coding, and turns
 * upper-left component corners into the lower-left ones that text regions use. Both writers work
 * in two steps: InitEncode checks and sorts the input into public members, then Encode writes the
 * plain header fields, runs the members through one ArithmeticEncoder and returns the byte count.
 * The codes the dictionary's InitEncode puts in symbolMap are the Ids that text region instances
 * refer to. Encode relies on the sorted order, since it finds height classes and strips as runs of
 * equal neighbours.
 */
#include "paglex/internal/jbig2/symbol_writers.h"

#include <algorithm>
#include <numeric>

#include "common/limits.h"

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/mq_encoder.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Template 0 at its nominal AT pixels, the only one the writers use.
constexpr std::uint8_t kTemplate0At[] = {0x03, 0xFF, 0xFD, 0xFF, 0x02, 0xFE, 0xFE, 0xFE};

// Big-endian, high byte first: 0x01020304 goes out as 01 02 03 04.
common::Status writeU32(bitwise::BinaryWriter& w, std::uint64_t v) {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  TRY(w.Write(common::Bytes(bytes, 4)));
  return common::Ok();
}

// Bits of a symbol ID: enough for every code below `count`.
int symbolCodeLength(std::size_t count) {
  // Has to agree with SymbolCodeLength, by which the reader sizes its IDs: 5 symbols give 3 bits,
  // 4 give 2, and one or none gives 0.
  int n = 0;
  while ((std::size_t{1} << n) < count) ++n;
  return n;
}

}  // namespace

// ---- Symbol dictionary ----

common::Status SymbolDictionaryWriter::Init(Header&, std::shared_ptr<bitwise::StreamReader>) {
  return ProcessError("SymbolDictionaryWriter.Init", "a writer does not decode");
}

// The checks come before the first change, so a refused call leaves Symbols and symbolMap as they
// were. symbolMap is not cleared: entries of classes outside symbolList stay, and for a class
// listed twice the later code wins.
common::Status SymbolDictionaryWriter::InitEncode(std::vector<std::shared_ptr<Bitmap>> symbols,
                                                  const std::vector<int>& symbolList, std::map<int, int>& symbolMap) {
  constexpr std::string_view kProcess = "SymbolDictionary.InitEncode";
  if (symbols.size() != symbolList.size()) return ProcessError(kProcess, "symbols and symbolList of different size");
  for (const auto& s : symbols)
    if (!s || s->Width <= 0 || s->Height <= 0) return ProcessError(kProcess, "symbols must be bitmaps with pixels");
  if (symbolCodeLength(symbols.size()) > common::limits::kMaxJbig2SymbolCodeLength)
    return ProcessError(kProcess, "too many symbols");
  // Height classes in increasing height, widths increasing inside them.
  std::vector<std::size_t> order(symbols.size());
  std::iota(order.begin(), order.end(), 0);
  // Encode starts a new class when the height changes, so equal heights must be adjacent. The
  // stable sort keeps symbols of equal size in the caller's order, which makes their codes
  // predictable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (symbols[a]->Height != symbols[b]->Height) return symbols[a]->Height < symbols[b]->Height;
    return symbols[a]->Width < symbols[b]->Width;
  });
  Symbols.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Classes 7, 8 and 9 of width x height 5x12, 9x8 and 4x12 are ordered 8, 9, 7, so symbolMap
    // gets 8 -> 0, 9 -> 1 and 7 -> 2.
    symbolMap[symbolList[order[i]]] = static_cast<int>(i);
    Symbols.push_back(symbols[order[i]]);
  }
  return common::Ok();
}

common::Result<std::int64_t> SymbolDictionaryWriter::Encode(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "SymbolDictionary.Encode";
  auto fail = [&](const common::Error& e) { return WrapProcessError(e, kProcess); };
  // Flags: arithmetic coding, no refinement, template 0, contexts not kept.
  if (auto st = w.WriteByte(0); !st.ok()) return fail(st.error());
  if (auto st = w.WriteByte(0); !st.ok()) return fail(st.error());
  if (auto n = w.Write(common::Bytes(kTemplate0At, sizeof kTemplate0At)); !n.ok()) return fail(n.error());
  // Every symbol is new and exported.
  if (auto st = writeU32(w, Symbols.size()); !st.ok()) return fail(st.error());
  if (auto st = writeU32(w, Symbols.size()); !st.ok()) return fail(st.error());

  ArithmeticEncoder enc;
  // TRY returns from the function around it, so the coding runs in a lambda and its failure is
  // wrapped once, below.
  auto coded = [&]() -> common::Status {
    std::int64_t height = 0;
    // The inner loop advances i, so one pass here codes a whole height class.
    for (std::size_t i = 0; i < Symbols.size();) {
      const std::int64_t classHeight = Symbols[i]->Height;
      // Heights are coded as differences between classes: 8 then 12 gives 8 and 4.
      TRY(enc.EncodeInteger(Class::IADH, classHeight - height));
      height = classHeight;
      // The width difference restarts from 0 in each class, as the reader's does; widths 4 and 5
      // are coded as 4 and 1.
      std::int64_t width = 0;
      for (; i < Symbols.size() && Symbols[i]->Height == classHeight; ++i) {
        TRY(enc.EncodeInteger(Class::IADW, Symbols[i]->Width - width));
        width = Symbols[i]->Width;
        // The bitmaps of a dictionary share one set of generic contexts.
        TRY(enc.EncodeBitmap(*Symbols[i], false, 0));
      }
      // The class size is not stored anywhere; this out-of-band value is what ends the class.
      TRY(enc.EncodeOOB(Class::IADW));
    }
    // Export flags as runs: none skipped, then all exported.
    TRY(enc.EncodeInteger(Class::IAEX, 0));
    // The runs alternate, starting with symbols not exported, so the 0 before this one is needed.
    // Three symbols give the runs 0 and 3.
    TRY(enc.EncodeInteger(Class::IAEX, static_cast<std::int64_t>(Symbols.size())));
    return common::Ok();
  }();
  if (!coded.ok()) return fail(coded.error());
  enc.Final();
  auto n = enc.WriteTo(w);
  if (!n.ok()) return fail(n.error());
  // Flags, AT pixels, the two 32-bit counts and the coded data.
  return 2 + static_cast<std::int64_t>(sizeof kTemplate0At) + 8 + *n;
}

// ---- Text region ----

common::Status TextRegionWriter::Init(Header&, std::shared_ptr<bitwise::StreamReader>) {
  return ProcessError("TextRegionWriter.Init", "a writer does not decode");
}

common::Status TextRegionWriter::InitEncode(std::uint32_t width, std::uint32_t height, std::uint32_t x,
                                            std::uint32_t y, std::vector<std::shared_ptr<Bitmap>> symbols,
                                            std::vector<SymbolInstance> instances) {
  constexpr std::string_view kProcess = "TextRegion.InitEncode";
  if (symbolCodeLength(symbols.size()) > common::limits::kMaxJbig2SymbolCodeLength)
    return ProcessError(kProcess, "too many symbols");
  for (const auto& s : symbols)
    if (!s) return ProcessError(kProcess, "provided nil symbol");
  constexpr std::int64_t kMaxCoordinate = 1000000000;  // keeps every coded difference in range
  for (const SymbolInstance& i : instances) {
    // Encode indexes Symbols with the Id unchecked, so this test and the one for null symbols must
    // stay ahead of it.
    if (i.Id < 0 || static_cast<std::size_t>(i.Id) >= symbols.size())
      return ProcessError(kProcess, "symbol id: '" + std::to_string(i.Id) + "' out of range");
    if (i.X < -kMaxCoordinate || i.X > kMaxCoordinate || i.Y < -kMaxCoordinate || i.Y > kMaxCoordinate)
      return ProcessError(kProcess, "symbol position out of range");
  }
  // A strip is a run of equal Y, so rows must be adjacent. Reordering does not alter the picture,
  // because the symbols are combined with OR.
  std::stable_sort(instances.begin(), instances.end(), [](const SymbolInstance& a, const SymbolInstance& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
  });
  // Starts from a fresh record, so nothing of an earlier call remains in the region header.
  RegionInfo = RegionSegment();
  RegionInfo.BitmapWidth = width;
  RegionInfo.BitmapHeight = height;
  RegionInfo.XLocation = x;
  RegionInfo.YLocation = y;
  RegionInfo.CombinaionOperator = CmbOpOr;
  Symbols = std::move(symbols);
  Instances = std::move(instances);
  return common::Ok();
}

common::Result<std::int64_t> TextRegionWriter::Encode(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "TextRegion.Encode";
  auto fail = [&](const common::Error& e) { return WrapProcessError(e, kProcess); };
  auto region = RegionInfo.Encode(w);
  if (!region.ok()) return fail(region.error());
  // Flags: arithmetic coding, no refinement, one row per strip, symbols
  // placed by their bottom-left corner, not transposed, OR, no S offset.
  if (auto st = w.WriteByte(0); !st.ok()) return fail(st.error());
  if (auto st = w.WriteByte(0); !st.ok()) return fail(st.error());
  if (auto st = writeU32(w, Instances.size()); !st.ok()) return fail(st.error());

  // The reader derives this length from the symbol total of the referred dictionaries, so Symbols
  // must hold all of them in the same order.
  const int codeLength = symbolCodeLength(Symbols.size());
  ArithmeticEncoder enc;
  auto coded = [&]() -> common::Status {
    // The strips: STRIPT starts at 0, each strip's T is its corners' row.
    TRY(enc.EncodeInteger(Class::IADT, 0));
    std::int64_t stripT = 0, firstS = 0;
    for (std::size_t i = 0; i < Instances.size();) {
      const std::int64_t t = Instances[i].Y;
      // Rows 20 and 35 are coded as 20 and 15.
      TRY(enc.EncodeInteger(Class::IADT, t - stripT));
      stripT = t;
      std::int64_t curS = 0;
      for (bool first = true; i < Instances.size() && Instances[i].Y == t; ++i, first = false) {
        const SymbolInstance& inst = Instances[i];
        if (first) {
          // The first symbol counts from the first symbol of the previous strip, not from that
          // strip's end.
          TRY(enc.EncodeInteger(Class::IAFS, inst.X - firstS));
          firstS = inst.X;
        } else {
          // After a symbol of width 10 at X 20, curS is 29, so one at X 32 is coded as 3.
          // Overlapping symbols give a negative gap.
          TRY(enc.EncodeInteger(Class::IADS, inst.X - curS));
        }
        TRY(enc.EncodeIAID(codeLength, inst.Id));
        // The next gap counts from this symbol's rightmost column.
        curS = inst.X + Symbols[static_cast<std::size_t>(inst.Id)]->Width - 1;
      }
      // Ends the strip; the reader goes on to the next IADT when it meets this.
      TRY(enc.EncodeOOB(Class::IADS));
    }
    return common::Ok();
  }();
  if (!coded.ok()) return fail(coded.error());
  enc.Final();
  auto n = enc.WriteTo(w);
  if (!n.ok()) return fail(n.error());
  return *region + 2 + 4 + *n;
}

// ---- Classer ----

common::Status Classer::ComputeLLCorners() {
  constexpr std::string_view kProcess = "ComputeLLCorners";
  if (PtaUL.empty()) return ProcessError(kProcess, "UL Corners not defined");
  // ClassIDs may be longer than PtaUL; the extra entries are ignored.
  if (ClassIDs.size() < PtaUL.size()) return ProcessError(kProcess, "class ids not defined for every corner");
  std::vector<CornerPoint> ll;
  ll.reserve(PtaUL.size());
  for (std::size_t i = 0; i < PtaUL.size(); ++i) {
    const int id = ClassIDs[i];
    if (id < 0 || static_cast<std::size_t>(id) >= UndilatedTemplates.size() || !UndilatedTemplates[static_cast<std::size_t>(id)])
      return ProcessError(kProcess, "template of class: '" + std::to_string(id) + "' not defined");
    // Rows grow downwards and the corner is inside the symbol, hence the -1: Y 40 with a template
    // 12 high gives 51.
    ll.push_back({PtaUL[i].X, PtaUL[i].Y + UndilatedTemplates[static_cast<std::size_t>(id)]->Height - 1});
  }
  // Replaced after the whole loop has succeeded, so an error leaves the old PtaLL in place.
  PtaLL = std::move(ll);
  return common::Ok();
}

}  // namespace paglex::internal::jbig2
