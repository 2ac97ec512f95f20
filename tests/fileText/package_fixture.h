// Runs a package reader on members built in the test, and finds the
// committed package fixtures.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "fileText/text_reader.h"
#include "support/test_files.h"
#include "zip_writer.h"

namespace fileText::testing {

inline std::string PackageFixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/package/" + name; }

// A relationships part holding `inner`.
inline std::string RelationshipsPart(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inner +
         "</Relationships>";
}

// One relationship of the Office document relationship type `kind`
// ("officeDocument", "sharedStrings", "slide", ...).
inline std::string OfficeRelationship(const std::string& id, const std::string& kind, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         kind + "\" Target=\"" + target + "\"/>";
}

// Writes the members as a ZIP named `fileName` and converts it.
inline common::Result<std::string> ConvertMembers(TextReader& reader, const std::vector<ZipMember>& members,
                                                  const std::string& fileName = "package.zip") {
  TempDir dir;
  return reader.ToText(dir.Write(fileName, MakeZip(members)));
}

}  // namespace fileText::testing
