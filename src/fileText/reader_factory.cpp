#include "fileText/reader_factory.h"

#include "fileText/doc2txt.h"
#include "fileText/pdf2txt.h"
#include "fileText/ppt2txt.h"
#include "fileText/rtf2txt.h"
#include "fileText/x2txt.h"
#include "fileText/xls2txt.h"

namespace fileText {

std::unique_ptr<TextReader> MakePdfText() { return std::make_unique<PdfText>(); }
std::unique_ptr<TextReader> MakeRtfText() { return std::make_unique<RtfText>(); }
std::unique_ptr<TextReader> MakeOfdText() { return nullptr; }
std::unique_ptr<TextReader> MakeHtmlReader() { return nullptr; }
std::unique_ptr<TextReader> MakeMhtText() { return nullptr; }
std::unique_ptr<TextReader> MakeEmlText(const config::BaseConfig&) { return nullptr; }
std::unique_ptr<TextReader> MakeChmText(const config::BaseConfig&) { return nullptr; }
std::unique_ptr<TextReader> MakeZipText(const config::BaseConfig&) { return nullptr; }
std::unique_ptr<TextReader> MakeMindText() { return nullptr; }
std::unique_ptr<TextReader> MakeDocText() { return std::make_unique<DocText>(); }
std::unique_ptr<TextReader> MakeDocxText(const std::string&) { return nullptr; }
std::unique_ptr<TextReader> MakePptReader() { return std::make_unique<PptReader>(); }
std::unique_ptr<TextReader> MakePptxText() { return nullptr; }
std::unique_ptr<TextReader> MakeXlsText() { return std::make_unique<XlsText>(); }
std::unique_ptr<TextReader> MakeXlsxText() { return nullptr; }
std::unique_ptr<TextReader> MakeXText(const config::BaseConfig& cfg) { return std::make_unique<XText>(cfg.TextFileExt); }

}  // namespace fileText
