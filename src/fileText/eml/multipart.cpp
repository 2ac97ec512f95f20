/*
 * Walks a MIME body depth first and returns its leaf parts in the order they stand in the text.
 * The scanner cuts one multipart body into raw parts. The walk keeps a stack of scanners, takes
 * the next part from the top one, splits it into headers and content, and either stores it decoded
 * or pushes a scanner for a nested multipart. An exhausted scanner is popped, which resumes its
 * parent where it stopped.
 */
#include "fileText/eml/multipart.h"

#include <algorithm>
#include <memory>

#include "common/limits.h"
#include "fileText/eml/transfer.h"

namespace fileText::eml {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return std::string(s);
}

struct Frame {
  std::unique_ptr<MultipartScanner> scanner;
  int depth;
};

}  // namespace

// The outputs have meaning only when true is returned; closing is also overwritten by candidates
// that are then rejected.
bool MultipartScanner::findDelimiter(std::size_t from, std::size_t& at, std::size_t& lineEnd, bool& closing) const {
  std::size_t search = from;
  while (search <= body_.size()) {
    std::size_t found = body_.find(delimiter_, search);
    if (found == std::string_view::npos) return false;
    search = found + 1;
    if (found != 0 && body_[found - 1] != '\n') continue;  // delimiters start a line
    std::size_t p = found + delimiter_.size();
    closing = body_.compare(p, 2, "--") == 0;
    if (closing) p += 2;
    while (p < body_.size() && isBlank(body_[p])) ++p;
    if (p < body_.size() && body_[p] == '\r') ++p;
    // With boundary "a", the line "--ab" stops here at "b" and the search goes on.
    if (p < body_.size() && body_[p] != '\n') continue;  // the boundary is a prefix of other text
    at = found;
    lineEnd = p < body_.size() ? p + 1 : p;
    return true;
  }
  return false;
}

bool MultipartScanner::Next(std::string_view& part) {
  if (done_) return false;
  std::size_t at, lineEnd;
  bool closing;
  if (!started_) {
    started_ = true;
    // Text before the first delimiter is skipped; if that delimiter already closes the multipart,
    // there are no parts.
    if (!findDelimiter(0, at, lineEnd, closing) || closing) {
      done_ = true;
      return false;
    }
    pos_ = lineEnd;
  }
  // The part ends before the line break that precedes the next delimiter.
  std::size_t from = pos_ == 0 ? 0 : pos_ - 1;
  if (!findDelimiter(from, at, lineEnd, closing)) {
    part = body_.substr(pos_);
    done_ = true;
    return true;
  }
  std::size_t end = std::max(at, pos_);
  // In "--b\r\nhi\r\n--b--" pos_ is 5 and the delimiter is at 9, so end goes back to 7 and the
  // part is "hi". The checks against pos_ keep an empty part from getting a negative length.
  if (end > pos_ && body_[end - 1] == '\n') --end;
  if (end > pos_ && body_[end - 1] == '\r') --end;
  part = body_.substr(pos_, end - pos_);
  pos_ = lineEnd;
  if (closing) done_ = true;
  return true;
}

common::Result<std::vector<Part>> CollectParts(std::string_view contentType, std::string_view transfer,
                                               std::string_view body, const WalkPolicy& policy) {
  std::vector<Part> parts;
  std::vector<Frame> stack;
  // One node of the tree: a leaf is kept, a multipart opens a frame.
  auto visit = [&](std::string_view type, std::string_view cte, std::string_view content, HeaderMap headers,
                   int depth) -> common::Status {
    std::string typeValue = trim(type);
    if (typeValue.empty()) typeValue = "text/plain";
    // A type that cannot be parsed, like a missing boundary below, fails the whole walk and not
    // just this part.
    MediaType media = TRY(ParseMediaType(typeValue));
    if (media.type.starts_with("multipart/")) {
      std::string boundary = media.Param("boundary");
      if (boundary.empty()) return common::Error(errNoBoundary);
      // Deeper nesting is left out, with what it holds.
      if (depth < common::limits::kMaxMailNesting) {
        // The root has depth 0 and its parts depth 1; a multipart at the limit is dropped without
        // an error.
        stack.push_back(Frame{std::make_unique<MultipartScanner>(content, boundary), depth + 1});
      }
      return common::Ok();
    }
    bool text = media.type == "text/plain" || media.type == "text/html";
    if (policy.textOnly && !text) return common::Ok();
    Part part;
    part.Type = std::move(typeValue);
    part.Charset = media.Param("charset");
    part.media = std::move(media);
    part.Transfer = trim(cte);
    part.Data = DecodeTransfer(part.Transfer, content);
    part.Headers = std::move(headers);
    parts.push_back(std::move(part));
    return common::Ok();
  };
  TRY(visit(contentType, transfer, body, HeaderMap{}, 0));
  std::size_t seen = 0;
  while (!stack.empty()) {
    std::string_view raw;
    int depth = stack.back().depth;
    if (!stack.back().scanner->Next(raw)) {
      stack.pop_back();
      continue;
    }
    // Counts multiparts and parts the policy drops as well as kept leaves; going over the limit
    // ends the walk with what was collected.
    if (++seen > common::limits::kMaxMailParts) break;
    // A part whose headers never end is all headers.
    auto block = ParseRaw(raw);
    HeaderBlock hb = block.ok() ? std::move(*block) : HeaderBlock{};
    if (!block.ok()) {
      // The blank line added here lets the headers end; only they are taken from the retry, not
      // its body.
      std::string withEnd(raw);
      withEnd += "\r\n\r\n";
      auto retry = ParseRaw(withEnd);
      if (retry.ok()) hb.headers = std::move(retry->headers);
    }
    HeaderMap headers = MakeHeaderMap(hb.headers);
    // Copied into strings because headers is moved away in the visit call.
    std::string type(FirstValue(headers, "Content-Type"));
    std::string cte(FirstValue(headers, "Content-Transfer-Encoding"));
    TRY(visit(type, cte, hb.body, std::move(headers), depth));
  }
  return parts;
}

}  // namespace fileText::eml
