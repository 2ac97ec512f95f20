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

// Writes the members as a ZIP named `fileName` and converts it.
inline common::Result<std::string> ConvertMembers(TextReader& reader, const std::vector<ZipMember>& members,
                                                  const std::string& fileName = "package.zip") {
  TempDir dir;
  return reader.ToText(dir.Write(fileName, MakeZip(members)));
}

}  // namespace fileText::testing
