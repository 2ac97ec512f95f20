/*
 * Pulls chosen strings out of JSON from a stream of parser events. Parse hands the bytes to a
 * Visitor, which keeps a stack of open containers and looks up keys, or strings standing in
 * arrays, in the action table to decide what to append. A skipped container passes its skip on to
 * whatever opens inside it. The visitor writes to a local string, which joins the collected text
 * only after the whole input has parsed.
 */
#include "fileText/json2txt.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "common/limits.h"
#include "common/quote.h"

namespace fileText {
namespace {

// The visit, driven by the parser's events so that no document tree is
// built: a stack of open containers, each remembering its current key.
class Visitor final : public nlohmann::json_sax<nlohmann::json> {
 public:
  Visitor(const ActionTable& actions, std::string& out) : actions_(actions), out_(out) {}

  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }

  bool string(string_t& s) override {
    if (skipping()) return true;
    // A member's string goes by its key; an element's (or the top value) by
    // its own text.
    apply(!frames_.empty() && frames_.back().object ? frames_.back().key : s, s);
    return true;
  }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  // An object held by a key whose action is a literal text adds that text before its members are
  // visited; "*" adds nothing here, as there is no string to take.
  bool start_object(std::size_t) override {
    if (!skipping() && !frames_.empty() && frames_.back().object) {
      const std::string* action = find(frames_.back().key);
      if (action != nullptr && *action != "*") out_ += *action;
    }
    return open(true, skipping());
  }
  bool start_array(std::size_t) override {
    // Arrays inside arrays are not visited.
    bool skip = skipping() || (!frames_.empty() && !frames_.back().object);
    return open(false, skip);
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  struct Frame {
    bool object;
    bool skip;
    std::string key;
  };

  bool skipping() const { return !frames_.empty() && frames_.back().skip; }
  // The depth is checked before the push; returning false stops the parse with the error already
  // set.
  bool open(bool object, bool skip) {
    if (frames_.size() >= static_cast<std::size_t>(common::limits::kMaxJsonNesting)) {
      error = "json: exceeded max depth";
      return false;
    }
    frames_.push_back(Frame{object, skip, std::string()});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }
  // A name mapped to an empty text counts as having no action.
  const std::string* find(std::string_view name) const {
    auto it = actions_.find(name);
    return it == actions_.end() || it->second.empty() ? nullptr : &it->second;
  }
  // With "t" mapped to "*", {"t":"hi"} adds "hi" and a space; with "t" mapped to "-", it adds "-"
  // and the value is dropped.
  void apply(std::string_view name, const std::string& value) {
    const std::string* action = find(name);
    if (action == nullptr) return;
    if (*action == "*") {
      out_ += value;
      out_ += ' ';
    } else {
      out_ += *action;
    }
  }

  const ActionTable& actions_;
  std::string& out_;
  std::vector<Frame> frames_;
};

}  // namespace

common::Status JsonText::Parse(std::string_view bytes) {
  std::string text;
  Visitor visitor(nodeNames_, text);
  // The final true makes trailing content after the top value an error.
  bool ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &visitor, nlohmann::json::input_format_t::json, true);
  if (!ok) {
    if (visitor.error.empty()) visitor.error = "json: malformed document";
    return common::Error(filename_ + ": " + common::EchoName(visitor.error));
  }
  builder_ += text;
  return common::Ok();
}

}  // namespace fileText
