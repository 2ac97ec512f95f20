// The writers of the security store and of signatures, and the text of a
// signature validation result.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {

core::PdfObject* DSS::ToPdfObject() {
  if (container == nullptr) return nullptr;
  auto* dict = core::As<core::PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return container;
  core::PdfArena& arena = *dict->Arena();
  // Clearing has to come before the writes: an empty list writes nothing below, so without it the
  // previous Certs, OCSPs or CRLs array would survive.
  dict->Clear();
  // Keys in byte order, so that the output does not depend on the map.
  std::vector<const std::string*> keys;
  keys.reserve(VRI.size());
  for (const auto& entry : VRI) keys.push_back(&entry.first);
  // Compares the strings, not the pointers; "0F" sorts before "A1". The pointers stay good because
  // the map is not changed while they are in use.
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  core::PdfObjectDictionary* vris = arena.MakeDict();
  for (const std::string* key : keys) vris->Set(*key, VRI.at(*key).ToPdfObject(arena));
  // An empty list comes back as nullptr, which leaves its key out.
  dict->SetIfNotNil("Certs", streamsToArray(Certs, arena));
  dict->SetIfNotNil("OCSPs", streamsToArray(OCSPs, arena));
  dict->SetIfNotNil("CRLs", streamsToArray(CRLs, arena));
  dict->Set("VRI", vris);
  return container;
}

core::PdfObject* PdfSignature::ToPdfObject() {
  if (container == nullptr) return nullptr;
  auto* dict = core::As<core::PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return container;
  // Nothing is removed: Location, R, V and the Prop_ entries stay as read.
  dict->SetIfNotNil("Type", Type);
  // A null field skips its entry, so clearing a field of the record does not delete what the
  // dictionary already holds.
  dict->SetIfNotNil("Filter", Filter);
  dict->SetIfNotNil("SubFilter", SubFilter);
  dict->SetIfNotNil("ByteRange", ByteRange);
  dict->SetIfNotNil("Contents", Contents);
  dict->SetIfNotNil("Cert", Cert);
  dict->SetIfNotNil("Name", Name);
  dict->SetIfNotNil("Reason", Reason);
  dict->SetIfNotNil("M", M);
  dict->SetIfNotNil("Reference", Reference);
  dict->SetIfNotNil("Changes", Changes);
  dict->SetIfNotNil("ContactInfo", ContactInfo);
  return container;
}

// Gives text such as "2024-03-05 09:07:02.5 +0530 IST"; with an empty zone name it ends in a
// space.
std::string FormatPdfTime(const PdfTime& t) {
  // Six 64-bit numbers of up to 20 characters and five separators need at most 126 bytes with the
  // terminator.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%04" PRId64 "-%02" PRId64 "-%02" PRId64 " %02" PRId64 ":%02" PRId64 ":%02" PRId64,
                t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::string out = buf;
  // A fraction is printed just when it is non-zero and fits nine digits: 500000000 becomes
  // ".500000000", then ".5". Being non-zero, it stops the trimming before the point.
  if (t.nanoseconds > 0 && t.nanoseconds < 1000000000) {
    std::snprintf(buf, sizeof buf, ".%09" PRId64, t.nanoseconds);
    std::string fraction = buf;
    while (fraction.back() == '0') fraction.pop_back();
    out += fraction;
  }
  // Sign and size are split so that division and remainder work on a positive number: -12600
  // seconds give 210 minutes, printed as "-0330". Odd seconds are dropped.
  const std::int64_t offsetMinutes = (t.offsetSeconds < 0 ? -t.offsetSeconds : t.offsetSeconds) / 60;
  std::snprintf(buf, sizeof buf, " %c%02" PRId64 "%02" PRId64 " ", t.offsetSeconds < 0 ? '-' : '+',
                offsetMinutes / 60, offsetMinutes % 60);
  out += buf;
  out += t.zoneName;
  return out;
}

std::string SignatureValidationResult::String() const {
  std::string out = "Name: " + Name + "\n";
  out += Date.year > 0 ? "Date: " + FormatPdfTime(Date.ToTime()) + "\n" : "Date not specified\n";
  out += !Reason.empty() ? "Reason: " + Reason + "\n" : "No reason specified\n";
  out += !Location.empty() ? "Location: " + Location + "\n" : "Location not specified\n";
  out += !ContactInfo.empty() ? "Contact Info: " + ContactInfo + "\n" : "Contact info not specified\n";
  out += "Fields: " + std::to_string(Fields.size()) + "\n";
  out += IsSigned ? "Signed: Document is signed\n" : "Signed: Not signed\n";
  out += IsVerified ? "Signature validation: Is valid\n" : "Signature validation: Is invalid\n";
  out += IsTrusted ? "Trusted: Certificate is trusted\n" : "Trusted: Untrusted certificate\n";
  // Unlike the missing items above, a default time gives no line at all.
  if (GeneralizedTime != PdfTime{}) out += "GeneralizedTime: " + FormatPdfTime(GeneralizedTime) + "\n";
  return out;
}

}  // namespace paglex::model
