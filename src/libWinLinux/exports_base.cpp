// The exports of the life cycle, the last-error store and the synchronous
// conversion of local files.
#include <cstdlib>
#include <string>

#include "fileText/file_text.h"
#include "libWinLinux/c_strings.h"
#include "libWinLinux/export_guard.h"
#include "libWinLinux/session.h"
#include "util/file_helper.h"
#include "util/platform_path.h"
#include "vostrel.h"

using libWinLinux::ArgString;
using libWinLinux::CurrentSession;
using libWinLinux::Guarded;
using libWinLinux::GuardedVoid;
using libWinLinux::NewCString;

namespace {
constexpr const char* kVersion = "Ver:2.1.0";
constexpr const char* kDefaultLogName = "log.txt";
constexpr const char* kNullLogText = "---null---";
}  // namespace

extern "C" {

// A null or empty tempDir leaves the TempPath of the loaded configuration in place.
void Load(const char* tempDir) noexcept {
  GuardedVoid("Load", [&] { libWinLinux::StartSession(ArgString(tempDir)); });
}

void Unload() noexcept {
  GuardedVoid("Unload", [] { libWinLinux::EndSession(); });
}

const char* LastErr() noexcept {
  return Guarded<const char*>("LastErr", nullptr, []() -> const char* {
    // The snapshot keeps the session and its store alive for this call, even if Unload runs
    // meanwhile.
    auto session = CurrentSession();
    if (session == nullptr) return nullptr;
    std::string text = session->refs->getLastErr();
    if (text.empty()) return nullptr;
    char* copy = NewCString(text);
    if (copy == nullptr) return nullptr;
    // The store now owns the copy and frees the one from the previous call. A pointer from LastErr
    // is therefore valid only until the next hand-out, Unload or second Load, and the host must
    // not pass it to FreeString.
    session->refs->setLastErrPointer(copy);
    return copy;
  });
}

// Needs no Guarded: NewCString is noexcept and reports a failed allocation as null.
char* Ver() noexcept { return NewCString(kVersion); }

// Null means not loaded, out of memory or a stopped exception. A failed conversion returns its
// code as text, so code 4 gives "@ErrCode:4", and leaves the message for LastErr.
char* ToString(const char* path) noexcept {
  return Guarded<char*>("ToString", nullptr, [&]() -> char* {
    auto session = CurrentSession();
    if (session == nullptr) return nullptr;
    std::string input = util::NormalizePath(ArgString(path));
    fileText::Conversion result = fileText::CheckAndToString(input, *session->config);
    if (result.code == fileText::kCodeOk) return NewCString(result.text);
    session->refs->setLasthErr(result.error.Text());
    return NewCString("@ErrCode:" + std::to_string(result.code));
  });
}

int ToTextFile(const char* path, const char* outPath) noexcept {
  return Guarded<int>("ToTextFile", fileText::kCodeReaderFailed, [&]() -> int {
    auto session = CurrentSession();
    if (session == nullptr) return VOSTREL_NOT_LOADED;
    std::string input = util::NormalizePath(ArgString(path));
    std::string output = util::NormalizePath(ArgString(outPath));
    // Conversion finishes before the output is opened, so a failed one leaves an existing output
    // file as it was.
    fileText::Conversion result = fileText::CheckAndToString(input, *session->config);
    if (result.code != fileText::kCodeOk) {
      session->refs->setLasthErr(result.error.Text());
      return result.code;
    }
    common::Status saved = fileText::SaveToUtf8Text(output, result.text);
    if (!saved.ok()) {
      session->refs->setLasthErr(saved.error().Text());
      return fileText::kCodeCannotWrite;
    }
    return fileText::kCodeOk;
  });
}

// Must stay the partner of the malloc in NewCString, since the host may use another C runtime;
// null is accepted.
void FreeString(char* s) noexcept { std::free(s); }

void LogTest(const char* fileName, const char* text) noexcept {
  GuardedVoid("LogTest", [&] {
    std::string name = ArgString(fileName);
    std::string line = ArgString(text);
    // Null and empty arguments both take the defaults. No session is needed, so this works before
    // Load.
    if (name.empty()) name = kDefaultLogName;
    if (line.empty()) line = kNullLogText;
    // A host's check file: a failure to append has nowhere to go.
    (void)util::AppenUtf8ToFile(name, line);
  });
}

}  // extern "C"
