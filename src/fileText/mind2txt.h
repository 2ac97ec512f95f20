// MindText: mind maps stored as ZIP packages: ".emmx" and ".xmind" (maps in
// XML members) and ".gmind" (maps in JSON members). The members holding the
// map are picked by name and their texts follow one another in directory
// order.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/text_reader.h"

namespace fileText {

inline const common::ErrorId errMindExtension{"unknow error"};

class MindText final : public TextReader {
 public:
  explicit MindText(std::uint64_t maxMemberBytes) : maxMemberBytes_(maxMemberBytes) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::uint64_t maxMemberBytes_;
};

}  // namespace fileText
