// The guard every conversion runs under, and the step after the checks.
// Separate from file_text.h so that tests can run their own readers here.
#pragma once

#include <functional>
#include <string>

#include "fileText/file_text.h"
#include "fileText/reader_factory.h"

namespace fileText {

// Which reader TextInterface makes for the path (by extension and, with
// `sniff`, by the first bytes for the Office families).
ReaderKind ChooseReader(const std::string& path, bool sniff, const config::BaseConfig& cfg);

// Runs `body`; anything it throws becomes code 1 with an empty text and the
// message "runtime error - " + what() for a std::exception, or "error - " and
// a description of the thrown value otherwise.
Conversion RunGuarded(const std::function<Conversion()>& body) noexcept;

// Converts with a given reader: null gives code 5, an error from ToText
// code 1 with that error, else code 0 and the text.
Conversion ConvertWith(TextReader* reader, const std::string& path);

// TextInterface with sniffing, then ConvertWith.
Conversion exec(const std::string& path, const config::BaseConfig& cfg);

}  // namespace fileText
