// The model's outline and field trees of generated files against qpdf's
// JSON (titles and nesting; full names, types and widget counts); skipped
// without qpdf.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "paglex/core/qpdf_oracle.h"
#include "pdfmodel_trees.h"

namespace paglex::model {
namespace {

namespace qpdf = core::testing::qpdf;
const std::string kDir = std::string(VOSTREL_FIXTURES) + "/pdf_model/";

void outlineLines(const nlohmann::json& items, int depth, std::string& out) {
  for (const auto& item : items) {
    out += std::string(2 * depth, ' ') + item["title"].get<std::string>() + "\n";
    outlineLines(item["kids"], depth + 1, out);
  }
}

// Widget counts summed per full name and type, in first-seen order: qpdf
// lists one entry per widget, and a radio group's kids that carry their own
// FT are child fields of one name.
class fieldTable {
 public:
  void Add(const std::string& name, const std::string& type, int widgets) {
    const std::string key = name + " " + type;
    if (!counts.count(key)) order.push_back(key);
    counts[key] += widgets;
  }
  std::string Lines() const {
    std::string out;
    for (const auto& key : order) out += "field " + key + " widgets=" + std::to_string(counts.at(key)) + "\n";
    return out;
  }

 private:
  std::vector<std::string> order;
  std::map<std::string, int> counts;
};

std::string fieldLines(const nlohmann::json& fields) {
  fieldTable table;
  for (const auto& f : fields) table.Add(f["fullname"].get<std::string>(), f["fieldtype"].get<std::string>().substr(1), 1);
  return table.Lines();
}

// The dump's sections: the outline lines, and the fields with widgets.
std::pair<std::string, std::string> ourLines(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, outline, section;
  fieldTable fields;
  while (std::getline(in, line)) {
    if (line == "outline" || line == "fields") {
      section = line;
    } else if (line.rfind("dropped", 0) == 0) {
      ADD_FAILURE() << line;
    } else if (section == "outline") {
      outline += line + "\n";
    } else {
      std::istringstream words(line);
      std::string word, name, type, widgets;
      words >> word >> name >> type >> widgets;
      const int n = std::stoi(widgets.substr(widgets.find('=') + 1));
      if (n > 0) fields.Add(name, type, n);
    }
  }
  return {outline, fields.Lines()};
}

TEST(ModelFixtures, AgreeWithQpdf) {
  for (const char* name : {"bookmarks.pdf", "form.pdf"}) {
    auto dump = pdfmodeltrees::DumpFile(kDir + name);
    ASSERT_TRUE(dump.ok()) << name << ": " << dump.error().Text();
    auto [outline, fields] = ourLines(*dump);
    if (std::string(name) == "bookmarks.pdf") {
      EXPECT_NE(outline.find("    Point 1.2.1\n"), std::string::npos) << *dump;
    } else {
      EXPECT_NE(fields.find("field colour Btn widgets=2\n"), std::string::npos) << *dump;
    }
    if (!qpdf::haveQpdf()) GTEST_SKIP() << "qpdf not installed";
    auto json = qpdf::run("qpdf --json --json-key=outlines --json-key=acroform '" + kDir + name + "'");
    ASSERT_TRUE(json.has_value());
    auto doc = nlohmann::json::parse(*json);
    std::string theirOutline;
    outlineLines(doc["outlines"], 0, theirOutline);
    EXPECT_EQ(outline, theirOutline) << name;
    EXPECT_EQ(fields, fieldLines(doc["acroform"]["fields"])) << name;
  }
}

}  // namespace
}  // namespace paglex::model
