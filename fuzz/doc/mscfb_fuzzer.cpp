// Opens the input as a compound file, then reads every entry whole (checked
// against the length a walk without data finds), in odd pieces and after
// seeks, so damaged chains are walked every way.
#include <cstdint>
#include <vector>

#include "fileText/filebuffer/buffer.h"
#include "fileText/mscfb/reader.h"

using namespace fileText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  filebuffer::Buffer source(std::string(reinterpret_cast<const char*>(data), size));
  auto reader = mscfb::Reader::New(source);
  if (!reader.ok()) return 0;
  std::vector<std::uint8_t> buf(777);
  for (mscfb::File* f : (*reader)->Files()) {
    // The walk without data must find what the read holds: the Word reader
    // relies on it to choose between reading by ranges and reading whole.
    if (f->ReadableLength() != f->ReadAll().bytes.size()) __builtin_trap();
    for (int k = 0; k < 8; ++k) {
      auto got = f->Read(buf);
      if (!got.ok() || got->eof) break;
    }
    (void)f->Seek(100, 2);
    (void)f->Read(std::span<std::uint8_t>(buf.data(), 65));
    (void)f->ReadAt(buf, 3000);
    (void)f->Seek(-30, 1);
  }
  return 0;
}
