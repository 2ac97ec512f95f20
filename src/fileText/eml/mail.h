// Parse: one mail message (RFC 5322 with MIME) into the headers that
// matter, its bodies and its attachments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/eml/address.h"
#include "fileText/eml/date.h"
#include "fileText/eml/header.h"
#include "fileText/eml/multipart.h"

namespace fileText::eml {

struct Header {
  std::string Key;
  std::string Value;
};

struct Attachment {
  std::string Filename;
  std::string Data;  // transfer-decoded
};

struct ParsedMail {
  std::vector<Header> Headers;
  std::vector<Header> ExtraHeaders;
  std::string MessageId;
  std::string Id;  // from the message id: SHA-1, URL-safe base64, 20 characters
  std::optional<MailDate> Date;  // none: absent or unreadable (the zero time)
  std::vector<Address> From;
  std::optional<Address> Sender;
  std::vector<Address> ReplyTo;
  std::vector<Address> To;
  std::vector<Address> Cc;
  std::vector<Address> Bcc;
  std::string Subject;
  std::vector<std::string> Comments;
  std::vector<std::string> Keywords;
  std::string ContentType;
  std::string ContentTransferEncoding;
  std::vector<std::string> InReplyTo;
  std::vector<std::string> References;
  std::string Text;  // the inline text/plain parts, joined by line feeds
  std::string Html;  // the inline text/html parts, joined by line feeds
  std::vector<Attachment> Attachments;
  std::vector<Part> Parts;
};

common::Result<ParsedMail> Parse(std::string_view data);

// The short id of a message id: the first 20 characters of the URL-safe
// base64 (padded) of its SHA-1 digest.
std::string MakeId(std::string_view messageId);

}  // namespace fileText::eml
