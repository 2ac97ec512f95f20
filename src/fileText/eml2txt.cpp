#include "fileText/eml2txt.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "common/debug.h"
#include "common/temp_file.h"
#include "errorsXe/fundamental.h"
#include "fileText/eml/mail.h"
#include "fileText/file_text.h"
#include "fileText/htmlXe/html_xe.h"
#include "fileText/result_messages.h"
#include "util/file_helper.h"
#include "util/location_time.h"
#include "util/time_layout.h"

namespace fileText {
namespace {

const std::string kAttachmentBar(17, '+');

std::string dateText(const std::optional<eml::MailDate>& date, const config::BaseConfig& cfg) {
  if (date) return util::LocationTimeString(date->time, cfg.Tz, cfg.TimeFormat, date->offsetSeconds);
  // No date, or one that cannot be read: the zero time, shown in UTC.
  util::CivilTime zero;
  zero.zoneAbbreviation = "UTC";
  return util::FormatLayout(zero, cfg.TimeFormat);
}

void addEmail(std::string& out, const char* label, const std::vector<eml::Address>& list) {
  std::string joined = eml::JoinAddress(list, ";");
  if (joined.empty()) return;
  out += label;
  out += '=';
  out += joined;
  out += '\n';
}

// The last component of a name (after its last slash or backslash): no
// attachment name reaches outside the temporary directory.
std::string_view lastComponent(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

common::Status writeFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  bool written = util::WriteAll(fd, bytes);
  int err = errno;
  bool closed = ::close(fd) == 0;
  if (!written) return common::Error(util::SystemErrorText("write", path, err));
  if (!closed) return common::Error(util::SystemErrorText("close", path, errno));
  return common::Ok();
}

}  // namespace

common::Result<std::string> EmlText::attachmentText(const std::string& name, const std::string& bytes) const {
  std::string ext = Extension(lastComponent(name));
  // Nested archives and messages are not opened.
  if (ext == ".zip" || ext == ".eml") return std::string();
  // The extension alone chooses the reader; no sniffing.
  auto reader = TextInterface("attachment" + ext, false, cfg_);
  if (reader == nullptr) return errorsXe::New(std::string(kMsgUnsupported));
  auto file = TRY(common::TempFile::Create(cfg_.TempPath + "eml-", ext));
  TRY(writeFile(file.path(), bytes));
  return reader->ToText(file.path());
}

common::Result<std::string> EmlText::ToText(const std::string& path) {
  std::string data = TRY(util::ReadWholeFile(path));
  eml::ParsedMail mail = TRY(eml::Parse(data));
  std::string out;
  out += "Subject=" + mail.Subject + "\n";
  out += "Date=" + dateText(mail.Date, cfg_) + "\n";
  addEmail(out, "From", mail.From);
  addEmail(out, "To", mail.To);
  addEmail(out, "ReplyTo", mail.ReplyTo);
  addEmail(out, "Cc", mail.Cc);
  addEmail(out, "Bcc", mail.Bcc);
  out += "\n\n";
  if (!mail.Text.empty()) {
    out += "Text=" + mail.Text;
  } else if (!mail.Html.empty()) {
    auto html = htmlXe::HtmlReader().ByteToText(mail.Html, htmlXe::kCharsetUtf8);
    if (html.ok()) out += "Html=" + *html;
  }
  out += "\n\n";
  std::size_t limit = static_cast<std::size_t>(std::max(0, cfg_.EmlItemsCount));
  for (std::size_t i = 0; i < mail.Attachments.size() && i < limit; ++i) {
    const auto& attachment = mail.Attachments[i];
    out += kAttachmentBar + attachment.Filename + kAttachmentBar + "\n";
    auto text = attachmentText(attachment.Filename, attachment.Data);
    if (!text.ok()) {
      common::DebugLog("eml attachment " + attachment.Filename + ": " + text.error().Text());
      continue;
    }
    if (!text->empty()) out += *text + "\n\n";
  }
  return out;
}

}  // namespace fileText
