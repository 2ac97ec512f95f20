// Mail addresses (RFC 5322): a tokenizer and the parser of mailboxes and
// groups, and the one-line form the EML reader writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace fileText::eml {

struct Address {
  bool group = false;
  std::string name;    // display name as written (quotes removed)
  std::string local;   // mailbox only
  std::string domain;  // mailbox only

  std::string Email() const { return group ? std::string() : local + "@" + domain; }
  std::string Name() const { return group || !name.empty() ? name : Email(); }
  std::string String() const;
};

inline constexpr common::ErrorId errUnidentifiableToken{"unidentifiable token"};
inline constexpr common::ErrorId errSplitTokenNotFound{"split token not found"};
inline constexpr common::ErrorId errInvalidSimpleAddr{"invalid simpleAddr"};

// The tokens of an address header: dotted atoms, atoms, quoted strings and
// special characters; bytes of 0x80 and above are atom characters (raw
// UTF-8 names, RFC 6532).
common::Result<std::vector<std::string>> Tokenize(std::string_view value);

common::Result<Address> ParseAddress(std::string_view value);

// The addresses of a list; on a fault, those before it and the error.
struct AddressList {
  std::vector<Address> addresses;
  common::Status status;
};
AddressList ParseAddressList(std::string_view value);

// Each address as its decoded name, "<", its e-mail and ">" (a group as
// its name and "<>"), with `separator` between them.
std::string JoinAddress(const std::vector<Address>& addresses, std::string_view separator);

}  // namespace fileText::eml
