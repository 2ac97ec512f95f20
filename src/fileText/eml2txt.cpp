/*
 * Renders a mail file as plain text: labelled header lines, then the body, then attachments, each
 * under a bar with its file name. Failing to read or parse the message fails the call, but an HTML
 * body or attachment that cannot be converted is left out and the rest is still returned.
 */
#include "fileText/eml2txt.h"

#include <algorithm>

#include "common/debug.h"
#include "fileText/eml/mail.h"
#include "fileText/htmlXe/html_xe.h"
#include "fileText/member_text.h"
#include "util/file_helper.h"
#include "util/location_time.h"
#include "util/time_layout.h"

namespace fileText {
namespace {

// Parentheses matter: braces would make a two-character string.
const std::string kAttachmentBar(17, '+');

std::string dateText(const std::optional<eml::MailDate>& date, const config::BaseConfig& cfg) {
  if (date) return util::LocationTimeString(date->time, cfg.Tz, cfg.TimeFormat, date->offsetSeconds);
  // No date, or one that cannot be read: the zero time, shown in UTC.
  util::CivilTime zero;
  zero.zoneAbbreviation = "UTC";
  return util::FormatLayout(zero, cfg.TimeFormat);
}

// An empty list writes no line, whereas Subject and Date are written even when absent from the
// mail.
void addEmail(std::string& out, const char* label, const std::vector<eml::Address>& list) {
  std::string joined = eml::JoinAddress(list, ";");
  if (joined.empty()) return;
  out += label;
  out += '=';
  out += joined;
  out += '\n';
}

}  // namespace

common::Result<std::string> EmlText::ToText(const std::string& path) {
  std::string data = TRY(util::ReadWholeFile(path));
  eml::ParsedMail mail = TRY(eml::Parse(data));
  // The body and the attachments are pieces of the message: their table
  // grids share the budget of its bytes.
  auto gridBudget = htmlXe::GridBudget::ForDocument(data.size());
  std::string out;
  out += "Subject=" + mail.Subject + "\n";
  out += "Date=" + dateText(mail.Date, cfg_) + "\n";
  addEmail(out, "From", mail.From);
  addEmail(out, "To", mail.To);
  addEmail(out, "ReplyTo", mail.ReplyTo);
  addEmail(out, "Cc", mail.Cc);
  addEmail(out, "Bcc", mail.Bcc);
  out += "\n\n";
  // The HTML body is used only when there is no plain text.
  if (!mail.Text.empty()) {
    out += "Text=" + mail.Text;
  } else if (!mail.Html.empty()) {
    auto html = htmlXe::HtmlReader(gridBudget).ByteToText(mail.Html, htmlXe::kCharsetUtf8);
    if (html.ok()) out += "Html=" + *html;
  }
  out += "\n\n";
  // A negative setting becomes 0, not a huge unsigned limit. The limit counts attachments tried,
  // so failed ones use it up too.
  std::size_t limit = static_cast<std::size_t>(std::max(0, cfg_.EmlItemsCount));
  for (std::size_t i = 0; i < mail.Attachments.size() && i < limit; ++i) {
    const auto& attachment = mail.Attachments[i];
    out += kAttachmentBar + attachment.Filename + kAttachmentBar + "\n";
    auto text = MemberText(attachment.Filename, attachment.Data, cfg_.TempPath + "eml-", "", cfg_, gridBudget);
    if (!text.ok()) {
      // The bar line is already written, so a failed attachment still shows its name.
      common::DebugLog("eml attachment " + attachment.Filename + ": " + text.error().Text());
      continue;
    }
    if (!text->empty()) out += *text + "\n\n";
  }
  return out;
}

}  // namespace fileText
