/*
 * Turns one named member into text by way of a temporary file. The extension picks a reader, the
 * member's bytes are streamed to the file, and the reader then works from its path. The overload
 * taking bytes in memory wraps them as a fetch of a single chunk, so both follow the same route.
 */
#include "fileText/member_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/temp_file.h"
#include "errorsXe/fundamental.h"
#include "fileText/file_text.h"
#include "fileText/result_messages.h"
#include "util/file_helper.h"

namespace fileText {
namespace {

// The last component of a name (after its last slash or backslash).
std::string_view lastComponent(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Streams the member into the (already created) temporary file.
common::Status writeFile(const std::string& path, const MemberBytes& fetch) {
  // Without O_CREAT the file must already exist, and O_NOFOLLOW makes the open fail when the last
  // path component is a symbolic link.
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  common::Status fetched = fetch([fd, &path](std::string_view chunk) -> common::Status {
    if (!util::WriteAll(fd, chunk)) return common::Error(util::SystemErrorText("write", path, errno));
    return common::Ok();
  });
  // Closed before the fetch status is looked at, so the descriptor is released on failure too; a
  // fetch error takes precedence over a close error.
  bool closed = ::close(fd) == 0;
  if (!fetched.ok()) return fetched;
  if (!closed) return common::Error(util::SystemErrorText("close", path, errno));
  return common::Ok();
}

}  // namespace

common::Result<std::string> MemberText(std::string_view name, std::string_view bytes, std::string_view tempPrefix,
                                       std::string_view tag, const config::BaseConfig& cfg,
                                       htmlXe::GridBudget& documentBudget) {
  return MemberText(
      name,
      [bytes](const ByteSink& sink) { return sink(bytes); },
      tempPrefix, tag, cfg, documentBudget);
}

common::Result<std::string> MemberText(std::string_view name, const MemberBytes& fetch, std::string_view tempPrefix,
                                       std::string_view tag, const config::BaseConfig& cfg,
                                       htmlXe::GridBudget& documentBudget) {
  // Only the last component counts: for "a.b/c" the extension is sought in "c".
  std::string ext = Extension(lastComponent(name));
  // Nested archives and messages are not opened.
  if (ext == ".zip" || ext == ".eml") return std::string();
  // The extension alone chooses the reader; no sniffing.
  auto reader = TextInterface("member" + ext, false, cfg);
  if (reader == nullptr) return errorsXe::New(std::string(kMsgUnsupported));
  // Joined before ToText, so that the reader has the caller's budget when it starts.
  reader->JoinDocument(documentBudget);
  std::string suffix(tag);
  suffix += ext;
  auto file = TRY(common::TempFile::Create(tempPrefix, suffix));
  TRY(writeFile(file.path(), fetch));
  return reader->ToText(file.path());
}

}  // namespace fileText
