#include "fileText/xls/workbook.h"

#include "fileText/xls/cell_text.h"
#include "fileText/mscfb/names.h"
#include "fileText/xls/ole2/ole2.h"
#include "fileText/xls/record.h"

namespace fileText::xls {
namespace {
using filebuffer::IoCount;
constexpr std::uint16_t kBiff8Version = 0x0600;

struct NamedEntry {
  mscfb::File* file;
  std::string name;
};

// The workbook stream: the first "Workbook" unless a "Book" comes; the last
// "Book" wins.
mscfb::File* chooseWorkbook(const std::vector<NamedEntry>& entries, bool (*same)(std::string_view, std::string_view)) {
  mscfb::File* chosen = nullptr;
  for (const NamedEntry& e : entries) {
    if (same(e.name, "Workbook") && chosen == nullptr) {
      chosen = e.file;
    } else if (same(e.name, "Book")) {
      chosen = e.file;
    }
  }
  return chosen;
}

bool sameName(std::string_view a, std::string_view b) { return a == b; }

// The workbook stream of the root storage itself: "Book" before "Workbook",
// each in the case written before any other case, and only among the listed
// entries. Null when the root holds neither (or the entry tree could not be
// walked).
mscfb::File* rootWorkbook(const mscfb::Reader& cfb, const std::vector<NamedEntry>& listed) {
  if (cfb.Files().empty()) return nullptr;
  const mscfb::File& root = *cfb.Files().front();
  for (const char* name : {"Book", "Workbook"}) {
    mscfb::File* f = cfb.FindIn(root, name);
    if (f == nullptr || !f->IsStream()) continue;
    for (const NamedEntry& e : listed)
      if (e.file == f) return f;
  }
  return nullptr;
}

}  // namespace

common::Result<WorkBook> WorkBook::Open(filebuffer::ReaderAt& source) {
  auto ole = TRY(ole2::Ole::Open(source));
  std::vector<NamedEntry> entries;
  for (mscfb::File* f : ole->ListDir()) entries.push_back({f, TRY(ole2::Name(*f))});
  // An encrypted package says so whatever else the file holds.
  if (ole->Container().EncryptedPackageInRoot()) return errWorkbookEncrypted;
  // The root's own stream first: an embedded workbook's stream never stands
  // in for it. Then the listing: names as written first; other tools write
  // them in other cases.
  mscfb::File* chosen = rootWorkbook(ole->Container(), entries);
  if (chosen == nullptr) chosen = chooseWorkbook(entries, sameName);
  if (chosen == nullptr) chosen = chooseWorkbook(entries, mscfb::SameNameIgnoringCase);
  if (chosen == nullptr) {
    // An encrypted package (of any Office file) holds no workbook stream.
    for (const NamedEntry& e : entries)
      if (mscfb::SameNameIgnoringCase(e.name, "EncryptedPackage")) return errWorkbookEncrypted;
    return errNoWorkbook;
  }
  // One read into a buffer of the stream's size, which the file must hold.
  if (static_cast<std::uint64_t>(chosen->Size) > source.Size())
    return mscfb::MakeError("stream longer than the file", chosen->Size);
  std::string bytes(static_cast<std::size_t>(chosen->Size), '\0');
  IoCount got = TRY(chosen->ReadAt(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 0));
  bytes.resize(got.n);
  return FromStream(std::move(bytes));
}

void WorkBook::SetFormat(std::uint16_t index, std::string code) {
  NumberFormat f;
  f.date = yymmdd::IsDateFormat(code);
  f.layout = yymmdd::Layout::Compile(code);
  f.code = std::move(code);
  formats[index] = std::move(f);
}

WorkBook WorkBook::FromStream(std::string stream) {
  WorkBook wb;
  wb.stream = std::move(stream);
  wb.readGlobals();
  return wb;
}

void WorkBook::readGlobals() {
  RecordWalker walk(common::AsBytes(stream));
  SstBuilder sst;
  bool inSst = false;
  while (auto rec = walk.Next()) {
    Body body(rec->body);
    bool sstRecord = false;
    switch (rec->id) {
      case kBof:
        if (body.U16() != kBiff8Version) rules.biff5 = true;
        break;
      case kDateMode:
        dateMode = body.U16();
        break;
      case kFilePass:
        // Nothing after it can be read without the password.
        encrypted = true;
        return;
      case kCodePage:
        rules.codePage = body.U16();
        break;
      case kBoundSheet: {
        common::Bytes fixed = body.Fixed(7);
        SheetEntry sheet;
        sheet.filepos = common::LoadU32LE(fixed, 0);
        sheet.visibility = fixed[4];
        sheet.name = ReadString(body, fixed[6], rules);
        sheets.push_back(std::move(sheet));
        break;
      }
      case kXf:
        // The number-format index is the second 16-bit word in BIFF5 and BIFF8.
        xfFormats.push_back(common::LoadU16LE(body.Fixed(rules.biff5 ? 16 : 20), 2));
        break;
      case kFormat: {
        std::uint16_t index = 0;
        std::string code;
        if (rules.biff5) {
          common::Bytes fixed = body.Fixed(3);
          index = common::LoadU16LE(fixed, 0);
          code = ReadString(body, fixed[2], rules);
        } else {
          common::Bytes fixed = body.Fixed(4);
          index = common::LoadU16LE(fixed, 0);
          code = ReadString(body, common::LoadU16LE(fixed, 2), rules);
        }
        SetFormat(index, std::move(code));
        break;
      }
      case kSst:
        sst.Start(body);
        inSst = sstRecord = true;
        break;
      case kContinue:
        if (inSst) {
          sst.Continue(body);
          sstRecord = true;
        }
        break;
      default:
        break;
    }
    if (!sstRecord && inSst) {
      inSst = false;
      this->sst = sst.Take();
    }
  }
  if (inSst) this->sst = sst.Take();
}

}  // namespace fileText::xls
