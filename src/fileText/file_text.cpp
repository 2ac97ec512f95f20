#include "fileText/file_text.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "errorsXe/fundamental.h"
#include "fileText/dispatch_guard.h"
#include "fileText/reader_factory.h"
#include "fileText/result_messages.h"
#include "util/file_helper.h"

namespace fileText {
namespace {

// The first bytes GetFileType looks at.
constexpr std::size_t kSniffBytes = 256;
constexpr std::size_t kMinSniffBytes = 6;

enum class Family { kNone, kWord, kPresentation, kSpreadsheet };

Family familyOf(std::string_view ext) {
  static constexpr std::string_view kWord[] = {".doc", ".wps", ".odt", ".docm", ".docx", ".dotm"};
  static constexpr std::string_view kPresentation[] = {".ppt", ".dps", ".potm", ".ppsm", ".pptm", ".pptx"};
  static constexpr std::string_view kSpreadsheet[] = {".xls", ".et", ".xlsm", ".xlsx", ".xltm"};
  auto in = [ext](const auto& list) { return std::find(std::begin(list), std::end(list), ext) != std::end(list); };
  if (in(kWord)) return Family::kWord;
  if (in(kPresentation)) return Family::kPresentation;
  if (in(kSpreadsheet)) return Family::kSpreadsheet;
  return Family::kNone;
}

std::unique_ptr<TextReader> officeByType(Family family, FileType type, const std::string& ext) {
  switch (type) {
    case kTypeCompound:
      if (family == Family::kWord) return MakeDocText();
      if (family == Family::kPresentation) return MakePptReader();
      return MakeXlsText();
    case kTypeZip:
      if (family == Family::kWord) return MakeDocxText(ext);
      if (family == Family::kPresentation) return MakePptxText();
      return MakeXlsxText();
    case kTypeHtml:
      return MakeHtmlReader();
    case kTypeOther:
      break;
  }
  return nullptr;
}

std::unique_ptr<TextReader> officeByExtension(Family family, const std::string& ext) {
  switch (family) {
    case Family::kWord:
      return (ext == ".doc" || ext == ".wps") ? MakeDocText() : MakeDocxText(ext);
    case Family::kPresentation:
      return (ext == ".ppt" || ext == ".dps") ? MakePptReader() : MakePptxText();
    case Family::kSpreadsheet:
      return (ext == ".xls" || ext == ".et") ? MakeXlsText() : MakeXlsxText();
    case Family::kNone:
      break;
  }
  return nullptr;
}

Conversion failure(int code, common::Error error) {
  Conversion c;
  c.code = code;
  c.error = std::move(error);
  return c;
}

// A description of the exception in flight that is not a std::exception.
std::string describeCurrentException() {
  try {
    throw;
  } catch (const char* s) {
    return s != nullptr ? s : "null";
  } catch (const std::string& s) {
    return s;
  } catch (...) {
  }
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "unknown exception";
  int status = 0;
  char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : type->name();
  std::free(demangled);
  return "exception of type " + name;
}

}  // namespace

std::string Extension(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '/') break;
    if (c == '.') {
      std::string ext(path.substr(i - 1));
      for (char& ch : ext) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      }
      return ext;
    }
  }
  return std::string();
}

std::unique_ptr<TextReader> TextInterface(const std::string& path, bool sniff, const config::BaseConfig& cfg) {
  std::string ext = Extension(path);
  if (ext == ".pdf") return MakePdfText();
  if (ext == ".rtf") return MakeRtfText();
  if (ext == ".ofd") return MakeOfdText();
  if (ext == ".htm" || ext == ".html") return MakeHtmlReader();
  if (ext == ".mht" || ext == ".mhtml") return MakeMhtText();
  if (ext == ".eml") return MakeEmlText(cfg);
  if (ext == ".chm") return MakeChmText(cfg);
  if (ext == ".zip") return MakeZipText(cfg);
  if (ext == ".emmx" || ext == ".xmind" || ext == ".gmind") return MakeMindText();
  Family family = familyOf(ext);
  if (family != Family::kNone) {
    if (!sniff) return officeByExtension(family, ext);
    auto type = GetFileType(path);
    return officeByType(family, type.ok() ? *type : kTypeOther, ext);
  }
  if (std::find(cfg.TextFileExt.begin(), cfg.TextFileExt.end(), ext) != cfg.TextFileExt.end()) return MakeXText(cfg);
  return nullptr;
}

common::Result<FileType> GetFileType(const std::string& path) {
  // Non-blocking, so that a FIFO never holds the caller.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  unsigned char buf[kSniffBytes] = {};
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  int err = errno;
  ::close(fd);
  if (n < 0) return common::Error(util::SystemErrorText("read", path, err));
  if (static_cast<std::size_t>(n) < kMinSniffBytes) return kTypeOther;
  if (buf[0] == 0x50 && buf[1] == 0x4B && buf[2] == 0x03 && buf[3] == 0x04) return kTypeZip;
  if (buf[0] == 0xD0 && buf[1] == 0xCF && buf[2] == 0x11 && buf[3] == 0xE0) return kTypeCompound;
  std::string lowered(reinterpret_cast<const char*>(buf), sizeof buf);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::size_t html = lowered.find("<html");
  std::size_t meta = lowered.find("<meta");
  if (html != std::string::npos && meta != std::string::npos && html < meta) return kTypeHtml;
  return kTypeOther;
}

bool IsTextFile(const std::string& path, const config::BaseConfig& cfg) {
  std::string ext = Extension(path);
  return std::find(cfg.TextFileExt.begin(), cfg.TextFileExt.end(), ext) != cfg.TextFileExt.end();
}

Conversion Check(const std::string& path, const config::BaseConfig& cfg) {
  struct stat st;
  // Only regular files: a FIFO or device would block or never end, a
  // directory has no text.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return failure(kCodeCannotOpen, common::Error(OpenErrorMessage(path)));
  }
  if (Extension(path) == ".zip") return Conversion{};
  if (st.st_size > cfg.MaxSizeOfFileText) {
    return failure(kCodeTooLarge, common::Error(TooLargeMessage(st.st_size, cfg.MaxSizeOfFileText)));
  }
  return Conversion{};
}

Conversion ConvertWith(TextReader* reader, const std::string& path) {
  if (reader == nullptr) return failure(kCodeUnsupported, errorsXe::New(std::string(kMsgUnsupported)));
  auto text = reader->ToText(path);
  if (!text.ok()) return failure(kCodeReaderFailed, std::move(text).error());
  Conversion c;
  c.text = std::move(text).value();
  return c;
}

Conversion exec(const std::string& path, const config::BaseConfig& cfg) {
  auto reader = TextInterface(path, true, cfg);
  return ConvertWith(reader.get(), path);
}

Conversion RunGuarded(const std::function<Conversion()>& body) noexcept {
  try {
    try {
      return body();
    } catch (const std::exception& e) {
      return failure(kCodeReaderFailed, errorsXe::New(std::string(kRuntimeErrorPrefix) + e.what()));
    } catch (...) {
      return failure(kCodeReaderFailed, errorsXe::New(std::string(kOtherErrorPrefix) + describeCurrentException()));
    }
  } catch (...) {
    // Building the message itself failed (out of memory).
    return failure(kCodeReaderFailed, common::Error());
  }
}

Conversion CheckAndToString(const std::string& path, const config::BaseConfig& cfg) {
  return RunGuarded([&]() -> Conversion {
    Conversion checked = Check(path, cfg);
    if (checked.code != kCodeOk) return checked;
    return exec(path, cfg);
  });
}

common::Status SaveToUtf8Text(const std::string& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  ::fcntl(fd, F_SETFL, 0);  // non-blocking only while opening
  bool ok = util::WriteAll(fd, "\xEF\xBB\xBF") && util::WriteAll(fd, text);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return common::Error(util::SystemErrorText("write", path, err));
  return common::Ok();
}

}  // namespace fileText
