/*
 * Chooses a reader for a file and runs it, giving a code with either text or an error.
 * CheckAndToString is the full path: it checks the file, picks a reader from the extension and,
 * for office formats, from the first bytes, then converts, all inside a guard that turns
 * exceptions into failures. A missing reader is a null pointer that becomes the unsupported code.
 * Saving text to a file is a separate step that the conversion does not use.
 */
#include "fileText/file_text.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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
constexpr std::string_view kMsgEof = "EOF";

enum class Family { kNone, kWord, kPresentation, kSpreadsheet };

// Matches exactly, so ext must be lower-case with its dot, as Extension gives it.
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

// The content decides the format and the extension only the family: a .doc that is really a ZIP
// archive goes to kDocx, a .docx in compound form to kDoc, and an .xls holding HTML to kHtml.
// Unrecognised content gives kNone. A family other than word or presentation counts as
// spreadsheet, so callers must rule out Family::kNone first.
ReaderKind officeByType(Family family, FileType type) {
  switch (type) {
    case kTypeCompound:
      if (family == Family::kWord) return ReaderKind::kDoc;
      if (family == Family::kPresentation) return ReaderKind::kPpt;
      return ReaderKind::kXls;
    case kTypeZip:
      if (family == Family::kWord) return ReaderKind::kDocx;
      if (family == Family::kPresentation) return ReaderKind::kPptx;
      return ReaderKind::kXlsx;
    case kTypeHtml:
      return ReaderKind::kHtml;
    case kTypeOther:
      break;
  }
  return ReaderKind::kNone;
}

ReaderKind officeByExtension(Family family, const std::string& ext) {
  switch (family) {
    case Family::kWord:
      return (ext == ".doc" || ext == ".wps") ? ReaderKind::kDoc : ReaderKind::kDocx;
    case Family::kPresentation:
      return (ext == ".ppt" || ext == ".dps") ? ReaderKind::kPpt : ReaderKind::kPptx;
    case Family::kSpreadsheet:
      return (ext == ".xls" || ext == ".et") ? ReaderKind::kXls : ReaderKind::kXlsx;
    case Family::kNone:
      break;
  }
  return ReaderKind::kNone;
}

Conversion failure(int code, common::Error error) {
  Conversion c;
  c.code = code;
  c.error = std::move(error);
  return c;
}

// A description of the exception in flight that is not a std::exception.
std::string describeCurrentException() {
  // Needs an exception being handled, because a bare throw without one ends the program.
  // RunGuarded calls this from inside its catch, and rethrowing lets the handlers here find the
  // type.
  try {
    throw;
  } catch (const char* s) {
    return s != nullptr ? s : "null";
  } catch (const std::string& s) {
    return s;
  } catch (...) {
  }
  // The caller's handler is still active here, so the exception type can still be asked for.
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "unknown exception";
  int status = 0;
  char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  // The name is copied before the buffer is freed. __cxa_demangle allocates with malloc, hence
  // free, which also accepts null.
  std::string name = (status == 0 && demangled != nullptr) ? demangled : type->name();
  std::free(demangled);
  return "exception of type " + name;
}

}  // namespace

const char* ReaderKindName(ReaderKind kind) {
  switch (kind) {
    case ReaderKind::kNone: return "none";
    case ReaderKind::kPdf: return "PdfText";
    case ReaderKind::kRtf: return "RtfText";
    case ReaderKind::kOfd: return "OfdText";
    case ReaderKind::kHtml: return "HtmlReader";
    case ReaderKind::kMht: return "MhtText";
    case ReaderKind::kEml: return "EmlText";
    case ReaderKind::kChm: return "ChmText";
    case ReaderKind::kZip: return "ZipText";
    case ReaderKind::kMind: return "MindText";
    case ReaderKind::kDoc: return "DocText";
    case ReaderKind::kDocx: return "DocxText";
    case ReaderKind::kPpt: return "PptReader";
    case ReaderKind::kPptx: return "PptxText";
    case ReaderKind::kXls: return "XlsText";
    case ReaderKind::kXlsx: return "XlsxText";
    case ReaderKind::kText: return "XText";
  }
  return "none";
}

// Null for kNone, which ConvertWith reports as unsupported. ext matters only to the kDocx reader.
std::unique_ptr<TextReader> MakeReader(ReaderKind kind, const std::string& ext, const config::BaseConfig& cfg) {
  switch (kind) {
    case ReaderKind::kNone: return nullptr;
    case ReaderKind::kPdf: return MakePdfText();
    case ReaderKind::kRtf: return MakeRtfText();
    case ReaderKind::kOfd: return MakeOfdText(cfg);
    case ReaderKind::kHtml: return MakeHtmlReader();
    case ReaderKind::kMht: return MakeMhtText();
    case ReaderKind::kEml: return MakeEmlText(cfg);
    case ReaderKind::kChm: return MakeChmText(cfg);
    case ReaderKind::kZip: return MakeZipText(cfg);
    case ReaderKind::kMind: return MakeMindText(cfg);
    case ReaderKind::kDoc: return MakeDocText();
    case ReaderKind::kDocx: return MakeDocxText(ext, cfg);
    case ReaderKind::kPpt: return MakePptReader();
    case ReaderKind::kPptx: return MakePptxText(cfg);
    case ReaderKind::kXls: return MakeXlsText();
    case ReaderKind::kXlsx: return MakeXlsxText(cfg);
    case ReaderKind::kText: return MakeXText(cfg);
  }
  return nullptr;
}

// Scans back from the end and stops at a slash, so a dot in a directory name does not count:
// "/a.b/c" has no extension, "x.tar.GZ" gives ".gz" and ".profile" is all extension. Only ASCII
// letters are lowered.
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

// The order sets priority: fixed extensions, then office families, then the configured text
// extensions, so listing .pdf or .docx as text has no effect.
ReaderKind ChooseReader(const std::string& path, bool sniff, const config::BaseConfig& cfg) {
  std::string ext = Extension(path);
  if (ext == ".pdf") return ReaderKind::kPdf;  // never sniffed
  if (ext == ".rtf") return ReaderKind::kRtf;
  if (ext == ".ofd") return ReaderKind::kOfd;
  if (ext == ".htm" || ext == ".html") return ReaderKind::kHtml;
  if (ext == ".mht" || ext == ".mhtml") return ReaderKind::kMht;
  if (ext == ".eml") return ReaderKind::kEml;
  if (ext == ".chm") return ReaderKind::kChm;
  if (ext == ".zip") return ReaderKind::kZip;
  if (ext == ".emmx" || ext == ".xmind" || ext == ".gmind") return ReaderKind::kMind;
  Family family = familyOf(ext);
  if (family != Family::kNone) {
    if (!sniff) return officeByExtension(family, ext);
    auto type = GetFileType(path);  // an unreadable file counts as "other"
    // A read failure therefore ends as kNone, and the caller sees an unsupported file, not an I/O
    // error.
    return officeByType(family, type.ok() ? *type : kTypeOther);
  }
  if (IsTextFile(path, cfg)) return ReaderKind::kText;
  return ReaderKind::kNone;
}

std::unique_ptr<TextReader> TextInterface(const std::string& path, bool sniff, const config::BaseConfig& cfg) {
  return MakeReader(ChooseReader(path, sniff, cfg), Extension(path), cfg);
}

common::Result<FileType> GetFileType(const std::string& path) {
  // Non-blocking, so that a FIFO never holds the caller.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  // Zeroed because the search below covers the whole buffer even when fewer bytes were read.
  unsigned char buf[kSniffBytes] = {};
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  // Saved before close, which may change errno.
  int err = errno;
  ::close(fd);
  if (n < 0) return common::Error(util::SystemErrorText("read", path, err));
  if (n == 0) return common::Error(std::string(kMsgEof));  // an empty file
  if (static_cast<std::size_t>(n) < kMinSniffBytes) return kTypeOther;
  if (buf[0] == 0x50 && buf[1] == 0x4B && buf[2] == 0x03 && buf[3] == 0x04) return kTypeZip;
  if (buf[0] == 0xD0 && buf[1] == 0xCF && buf[2] == 0x11 && buf[3] == 0xE0) return kTypeCompound;
  std::string lowered(reinterpret_cast<const char*>(buf), sizeof buf);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::size_t html = lowered.find("<html");
  std::size_t meta = lowered.find("<meta");
  // Both tags must lie within the sniffed bytes, in this order: "<HTML><meta" has them at 0 and 6
  // and is HTML; a page whose "<meta" comes after the sniffed bytes is "other".
  if (html != std::string::npos && meta != std::string::npos && html < meta) return kTypeHtml;
  return kTypeOther;
}

bool IsTextFile(const std::string& path, const config::BaseConfig& cfg) {
  std::string ext = Extension(path);
  // Configured entries must be lower-case with their dot to match; a file without an extension
  // matches only an empty entry.
  return std::find(cfg.TextFileExt.begin(), cfg.TextFileExt.end(), ext) != cfg.TextFileExt.end();
}

Conversion Check(const std::string& path, const config::BaseConfig& cfg) {
  struct stat st;
  // Only regular files: a FIFO or device would block or never end, a
  // directory has no text.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return failure(kCodeCannotOpen, common::Error(OpenErrorMessage(path)));
  }
  // Archives are exempt from the size limit, so this test must come before it.
  if (Extension(path) == ".zip") return Conversion{};
  if (st.st_size > cfg.MaxSizeOfFileText) {
    return failure(kCodeTooLarge, common::Error(TooLargeMessage(st.st_size, cfg.MaxSizeOfFileText)));
  }
  return Conversion{};
}

// The reader is borrowed for the call. Exceptions from ToText pass through; RunGuarded is what
// turns them into a result.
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

// Nothing may escape, since an exception leaving a noexcept function ends the program. The inner
// handlers build strings and can throw themselves, so the outer try catches that and returns an
// error built without a message.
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
  // An existing file is emptied here, so its old content is gone even if a write then fails. The
  // mode is reduced by the umask.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  ::fcntl(fd, F_SETFL, 0);  // non-blocking only while opening
  // The byte order mark comes first; text is written as given, so it must already be UTF-8. A
  // failed first write skips the second.
  bool ok = util::WriteAll(fd, "\xEF\xBB\xBF") && util::WriteAll(fd, text);
  int err = errno;
  // close can report a delayed write error, but it must not replace an earlier one.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return common::Error(util::SystemErrorText("write", path, err));
  return common::Ok();
}

}  // namespace fileText
