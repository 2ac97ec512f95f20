#include "fileText/pdf2txt.h"

namespace fileText {

namespace {
const common::ErrorId errPdfUnavailable{"pdf: the PDF reader is not available in this build"};
}  // namespace

common::Result<std::string> PdfText::Paglex(const std::string&) { return common::Error(errPdfUnavailable); }

}  // namespace fileText
