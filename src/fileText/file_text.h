// The dispatcher: checks an input file, picks its reader by extension (and,
// for the Office families, by its first bytes), converts it, and maps every
// failure to a result code with a message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "config/base_config.h"
#include "fileText/text_reader.h"

namespace fileText {

enum ResultCode : int {
  kCodeOk = 0,
  kCodeReaderFailed = 1,
  kCodeCannotOpen = 2,
  kCodeCannotWrite = 3,
  kCodeTooLarge = 4,
  kCodeUnsupported = 5,
  kCodeNotAReader = 6,
  kCodeDownloadFailed = 7,
  kCodeDownloadEmpty = 8,
};

// The outcome of one conversion: a code, the text (code 0) and the error.
struct Conversion {
  int code = kCodeOk;
  std::string text;
  common::Error error;
};

enum FileType : int { kTypeOther = 0, kTypeHtml = 2, kTypeZip = 3, kTypeCompound = 4 };

// Lower-cased text from the last "." to the end, searching back no further
// than the last "/"; empty when there is none.
std::string Extension(std::string_view path);

std::unique_ptr<TextReader> TextInterface(const std::string& path, bool sniff, const config::BaseConfig& cfg);
common::Result<FileType> GetFileType(const std::string& path);
bool IsTextFile(const std::string& path, const config::BaseConfig& cfg);
Conversion Check(const std::string& path, const config::BaseConfig& cfg);
// The one entry point that converts a local file.
Conversion CheckAndToString(const std::string& path, const config::BaseConfig& cfg);
// Writes EF BB BF and the text; a failed create, write or close is an error.
common::Status SaveToUtf8Text(const std::string& path, std::string_view text);

}  // namespace fileText
