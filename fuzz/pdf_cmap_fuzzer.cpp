// Reads the input as a font's ToUnicode CMap (both code widths) and as a
// CID-keyed CMap, then splits the input itself into codes, looks them up
// and writes the CMap back out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "paglex/internal/cmap/cmap.h"

using namespace paglex::internal::cmap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool isSimple : {false, true}) {
    auto cm = LoadCmapFromData(text, isSimple);
    if (!cm.ok()) continue;
    auto [codes, ok] = (*cm)->BytesToCharcodes(text.substr(0, 256));
    (void)ok;
    for (CharCode c : codes) {
      auto t = (*cm)->CharcodeToUnicode(c);
      (void)(*cm)->StringToCID(t.value);
      (void)(*cm)->CIDToCharcode((*cm)->CharcodeToCID(c).value);
    }
    if ((*cm)->CodeToUnicode().size() < 20000) (void)(*cm)->Bytes();
    (void)(*cm)->String();
  }
  (void)LoadCmapFromDataCID(text);
  return 0;
}
