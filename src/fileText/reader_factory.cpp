/*
 * Builds the concrete text readers and hands each one back as a TextReader that the caller owns.
 * Every call makes a new object, so readers from separate calls are separate instances. The
 * package readers get their size limit through memberCap, while the other configurable readers
 * take the settings object or one field of it. The CHM and ZIP functions give nullptr, so a caller
 * must test the pointer before using it.
 */
#include "fileText/reader_factory.h"

#include "fileText/doc2txt.h"
#include "fileText/docx2txt.h"
#include "fileText/eml2txt.h"
#include "fileText/mind2txt.h"
#include "fileText/ofd2txt.h"
#include "fileText/htmlXe/html_xe.h"
#include "fileText/mht2txt.h"
#include "fileText/pdf2txt.h"
#include "fileText/ppt2txt.h"
#include "fileText/pptx2txt.h"
#include "fileText/rtf2txt.h"
#include "fileText/x2txt.h"
#include "fileText/xls2txt.h"
#include "fileText/xlsx2txt.h"

namespace fileText {
namespace {

// Each member of a ZIP package may decompress to the configured maximum.
std::uint64_t memberCap(const config::BaseConfig& cfg) {
  // Zero and negative settings both become 0. Without the test, the cast would turn -1 into
  // 18446744073709551615, an enormous cap.
  return cfg.MaxSizeOfFileText > 0 ? static_cast<std::uint64_t>(cfg.MaxSizeOfFileText) : 0;
}

}  // namespace

std::unique_ptr<TextReader> MakePdfText() { return std::make_unique<PdfText>(); }
std::unique_ptr<TextReader> MakeRtfText() { return std::make_unique<RtfText>(); }
std::unique_ptr<TextReader> MakeOfdText(const config::BaseConfig& cfg) { return std::make_unique<OfdText>(memberCap(cfg)); }
std::unique_ptr<TextReader> MakeHtmlReader() { return std::make_unique<htmlXe::HtmlReader>(); }
std::unique_ptr<TextReader> MakeMhtText() { return std::make_unique<MhtText>(); }
std::unique_ptr<TextReader> MakeEmlText(const config::BaseConfig& cfg) { return std::make_unique<EmlText>(cfg); }
// The settings parameter stays unnamed because nothing reads it yet; keeping it in the signature
// means callers need no change once a reader exists.
std::unique_ptr<TextReader> MakeChmText(const config::BaseConfig&) { return nullptr; }
std::unique_ptr<TextReader> MakeZipText(const config::BaseConfig&) { return nullptr; }
std::unique_ptr<TextReader> MakeMindText(const config::BaseConfig& cfg) { return std::make_unique<MindText>(memberCap(cfg)); }
std::unique_ptr<TextReader> MakeDocText() { return std::make_unique<DocText>(); }
// The suffix is passed on exactly as received, so lower-casing it is the caller's job.
std::unique_ptr<TextReader> MakeDocxText(const std::string& suffix, const config::BaseConfig& cfg) {
  return std::make_unique<DocxText>(suffix, memberCap(cfg));
}
std::unique_ptr<TextReader> MakePptReader() { return std::make_unique<PptReader>(); }
std::unique_ptr<TextReader> MakePptxText(const config::BaseConfig& cfg) { return std::make_unique<PptxText>(memberCap(cfg)); }
std::unique_ptr<TextReader> MakeXlsText() { return std::make_unique<XlsText>(); }
std::unique_ptr<TextReader> MakeXlsxText(const config::BaseConfig& cfg) { return std::make_unique<XlsxText>(memberCap(cfg)); }
std::unique_ptr<TextReader> MakeXText(const config::BaseConfig& cfg) { return std::make_unique<XText>(cfg.TextFileExt); }

}  // namespace fileText
