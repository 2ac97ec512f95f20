// One constructor per reader. A reader not built yet returns nullptr, which
// the dispatcher reports as an unsupported format (code 5). Registering a
// reader is a one-line edit of its function in reader_factory.cpp.
#pragma once

#include <memory>
#include <string>

#include "config/base_config.h"
#include "fileText/text_reader.h"

namespace fileText {

// The readers the dispatcher can choose.
enum class ReaderKind {
  kNone, kPdf, kRtf, kOfd, kHtml, kMht, kEml, kChm, kZip, kMind,
  kDoc, kDocx, kPpt, kPptx, kXls, kXlsx, kText,
};

// The reader's type name ("PdfText", "HtmlReader", ...; "none").
const char* ReaderKindName(ReaderKind kind);

// A new reader of the kind; `ext` is the lower-cased extension (DocxText
// keeps it). nullptr for kNone and for readers not built yet.
std::unique_ptr<TextReader> MakeReader(ReaderKind kind, const std::string& ext, const config::BaseConfig& cfg);

std::unique_ptr<TextReader> MakePdfText();
std::unique_ptr<TextReader> MakeRtfText();
std::unique_ptr<TextReader> MakeOfdText(const config::BaseConfig& cfg);  // MaxSizeOfFileText (the ZIP packages below too)
std::unique_ptr<TextReader> MakeHtmlReader();
std::unique_ptr<TextReader> MakeMhtText();
std::unique_ptr<TextReader> MakeEmlText(const config::BaseConfig& cfg);  // TempPath, EmlItemsCount
std::unique_ptr<TextReader> MakeChmText(const config::BaseConfig& cfg);  // TempPath
std::unique_ptr<TextReader> MakeZipText(const config::BaseConfig& cfg);  // TempPath, ZipItemsCount, MaxSizeOfFileText
std::unique_ptr<TextReader> MakeMindText(const config::BaseConfig& cfg);
std::unique_ptr<TextReader> MakeDocText();
std::unique_ptr<TextReader> MakeDocxText(const std::string& suffix, const config::BaseConfig& cfg);  // the lower-cased extension
std::unique_ptr<TextReader> MakePptReader();
std::unique_ptr<TextReader> MakePptxText(const config::BaseConfig& cfg);
std::unique_ptr<TextReader> MakeXlsText();
std::unique_ptr<TextReader> MakeXlsxText(const config::BaseConfig& cfg);
std::unique_ptr<TextReader> MakeXText(const config::BaseConfig& cfg);  // TextFileExt

}  // namespace fileText
