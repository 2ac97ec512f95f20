/*
 * Turns a raw message into a ParsedMail. The header loop runs first because it gathers the content
 * type and transfer encoding that CollectParts needs for the body. The parts are then sorted into
 * attachments, plain text and HTML. A malformed address leaves its field empty or partial, while a
 * fault in the header block or in collecting the parts fails the whole message.
 */
#include "fileText/eml/mail.h"

#include <nettle/sha1.h>

#include <cstdint>

#include "common/debug.h"
#include "fileText/eml/charset.h"
#include "fileText/eml/encoded_word.h"

namespace fileText::eml {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimChars(std::string_view s, std::string_view chars) {
  while (!s.empty() && chars.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return std::string(s);
}

// Ids are separated by white space alone, and each loses its outer angle brackets: "<a@b> <c@d>"
// gives a@b and c@d.
std::vector<std::string> idList(std::string_view value) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < value.size()) {
    while (pos < value.size() && isSpace(value[pos])) ++pos;
    std::size_t start = pos;
    while (pos < value.size() && !isSpace(value[pos])) ++pos;
    if (pos > start) out.push_back(trimChars(value.substr(start, pos - start), "<> "));
  }
  return out;
}

void appendJoined(std::string& to, const std::string& text) {
  if (!to.empty()) to += '\n';
  to += text;
}

// The attachment's name: the disposition's filename, else the type's name,
// encoded words decoded.
std::string attachmentName(const Part& part, const MediaType& disposition) {
  std::string name = disposition.Param("filename");
  if (name.empty()) name = part.media.Param("name");
  return DecodeHeader(name);
}

}  // namespace

// Derives a short id that depends only on the message id: SHA-1 of the trimmed text in URL-safe
// Base64, cut to 20 characters. Those carry the first 15 of the 20 digest bytes. Changing the
// trimming, alphabet or length changes every id.
std::string MakeId(std::string_view messageId) {
  std::string_view trimmed = messageId;
  while (!trimmed.empty() && isSpace(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && isSpace(trimmed.back())) trimmed.remove_suffix(1);
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, trimmed.size(), reinterpret_cast<const std::uint8_t*>(trimmed.data()));
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
  static constexpr char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Twenty bytes make six full triples and a rest of two, so the loop writes 28 characters, the
  // last of them "=". The cut to 20 removes the padding.
  for (std::size_t i = 0; i < SHA1_DIGEST_SIZE; i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(digest[i]) << 16;
    if (i + 1 < SHA1_DIGEST_SIZE) v |= static_cast<std::uint32_t>(digest[i + 1]) << 8;
    if (i + 2 < SHA1_DIGEST_SIZE) v |= digest[i + 2];
    out += kUrlSafe[(v >> 18) & 63];
    out += kUrlSafe[(v >> 12) & 63];
    out += i + 1 < SHA1_DIGEST_SIZE ? kUrlSafe[(v >> 6) & 63] : '=';
    out += i + 2 < SHA1_DIGEST_SIZE ? kUrlSafe[v & 63] : '=';
  }
  return out.substr(0, 20);
}

common::Result<ParsedMail> Parse(std::string_view data) {
  HeaderBlock block = TRY(ParseRaw(data));
  ParsedMail mail;
  for (const auto& h : block.headers) {
    mail.Headers.push_back({h.Key, h.Value});
    // Header names are compared without regard to ASCII case.
    const std::string k = CanonicalKey(h.Key);
    const std::string& v = h.Value;
    if (k == "Cc" || k == "To" || k == "From" || k == "Reply-To" || k == "Bcc") {
      auto list = ParseAddressList(v);
      auto& field = k == "Cc" ? mail.Cc : k == "To" ? mail.To : k == "From" ? mail.From : k == "Reply-To" ? mail.ReplyTo : mail.Bcc;
      // The list's status is ignored, so addresses read before a fault are kept. A repeated header
      // replaces the earlier list, whereas Comments, Keywords and References accumulate.
      field = std::move(list.addresses);
    } else if (k == "Date") {
      mail.Date = ParseDate(v);
    } else if (k == "Sender") {
      auto sender = ParseAddress(v);
      if (sender.ok()) mail.Sender = std::move(*sender);
    } else if (k == "Subject") {
      mail.Subject = DecodeHeader(v);
    } else if (k == "Comments") {
      mail.Comments.push_back(v);
    } else if (k == "Keywords") {
      std::size_t start = 0;
      // Running i up to v.size() treats the end of the value as a comma, so the last keyword is
      // stored too. Empty entries are kept: "a,,b" gives three.
      for (std::size_t i = 0; i <= v.size(); ++i) {
        if (i == v.size() || v[i] == ',') {
          mail.Keywords.push_back(trimChars(std::string_view(v).substr(start, i - start), " \t\r\n"));
          start = i + 1;
        }
      }
    } else if (k == "Message-Id") {
      mail.MessageId = trimChars(v, "<>");
      // The hash is taken after the angle brackets are removed; calling MakeId on the bracketed
      // form gives a different id.
      mail.Id = MakeId(mail.MessageId);
    } else if (k == "References") {
      for (auto& id : idList(v)) mail.References.push_back(std::move(id));
    } else if (k == "In-Reply-To") {
      for (auto& id : idList(v)) mail.InReplyTo.push_back(std::move(id));
    } else if (k == "Content-Type") {
      mail.ContentType = v;
    } else if (k == "Content-Transfer-Encoding") {
      mail.ContentTransferEncoding = v;
    } else {
      mail.ExtraHeaders.push_back({h.Key, h.Value});
    }
  }
  // Has to wait until the loop is done, since Sender and From may come in either order.
  if (!mail.Sender && !mail.From.empty()) mail.Sender = mail.From.front();
  // A message without Content-Type is text/plain, like a part without it.
  mail.Parts = TRY(CollectParts(mail.ContentType, mail.ContentTransferEncoding, block.body, WalkPolicy{}));
  // Replaces the header's full value with the first part's type, so this must follow CollectParts,
  // which reads the original.
  if (!mail.Parts.empty()) mail.ContentType = mail.Parts.front().Type;
  for (const auto& part : mail.Parts) {
    MediaType disposition;
    std::string_view dispositionValue = FirstValue(part.Headers, "Content-Disposition");
    if (!dispositionValue.empty()) {
      auto parsed = ParseMediaType(dispositionValue, false);
      // A disposition that does not parse is treated as absent, and the part is then judged by its
      // media type.
      if (parsed.ok()) disposition = std::move(*parsed);
    }
    // Tested before the media types so that an attached text file does not end up in the message
    // text.
    if (disposition.type == "attachment") {
      std::string name = attachmentName(part, disposition);
      if (name.empty()) {
        common::DebugLog("failed get filename from header content-disposition");
        // An attachment without a name is left out of Attachments and is not added to the text
        // either.
        continue;
      }
      mail.Attachments.push_back({std::move(name), part.Data});
    } else if (part.media.type == "text/plain") {
      // Each part is decoded before joining because parts may declare different charsets.
      appendJoined(mail.Text, DecodeCharset(part.Charset, part.Data));
    } else if (part.media.type == "text/html") {
      appendJoined(mail.Html, DecodeCharset(part.Charset, part.Data));
    }
  }
  return mail;
}

}  // namespace fileText::eml
