// DocxText: Word packages (".docx", ".docm", ".dotm" and Word-family files
// that are ZIP packages) and OpenDocument text (".odt"): the text of the
// main body's paragraphs, tables, headings, text boxes and page references;
// a Word package's footnotes, comments and endnotes follow its body.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/text_reader.h"
#include "fileText/zip_package.h"

namespace fileText {

// An OpenDocument package whose content is encrypted (nothing is decrypted).
inline const common::ErrorId errOdfEncrypted{
    "the document is encrypted; encrypted OpenDocument files are not supported"};

class DocxText final : public TextReader {
 public:
  // `suffix`: the lower-cased extension with its dot; ".odt" reads
  // "content.xml", anything else the main part the package's relationships
  // name, or "word/document.xml".
  DocxText(std::string suffix, std::uint64_t maxMemberBytes) : suffix_(std::move(suffix)), maxMemberBytes_(maxMemberBytes) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::string suffix_;
  std::uint64_t maxMemberBytes_;
};

// The conversion over an open package.
common::Result<std::string> ParseDocx(ZipPackage& package, const std::string& suffix);

}  // namespace fileText
