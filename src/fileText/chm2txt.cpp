#include "fileText/chm2txt.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/debug.h"
#include "common/limits.h"
#include "common/quote.h"
#include "common/temp_file.h"
#include "errorsXe/fundamental.h"
#include "fileText/file_text.h"
#include "fileText/htmlXe/html_xe.h"
#include "pipeCmd/pipe_cmd.h"

namespace fileText {
namespace {

namespace fs = std::filesystem;

// A unique work directory, mode 0700, removed with its contents when this
// goes away.
class WorkDir {
 public:
  static common::Result<WorkDir> Create(const std::string& prefix) {
    std::string tmpl = prefix + "chm-" + common::LocalTimeStamp() + "-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) return common::Error("create " + tmpl + " error");
    return WorkDir(std::move(tmpl));
  }
  WorkDir(WorkDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  WorkDir& operator=(WorkDir&&) = delete;
  ~WorkDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  explicit WorkDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// `path` under the work directory `root`, named as the CHM names its files
// ("/html/a.htm"): the work directory is gone by the time a message is
// read.
std::string inChm(const std::string& root, const std::string& path) {
  return path.starts_with(root + "/") ? path.substr(root.size()) : "/" + fs::path(path).filename().string();
}

// `name` as the CHM names it.
common::Error cantFind(const std::string& name) {
  return errorsXe::New(std::string(kMsgChmWalkPrefix) + "can't find \"" + common::EchoName(name) + "\"");
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Whether the tree under `root` holds a regular file; folders alone, links
// and anything deeper than the page walk goes are not counted.
bool holdsRegularFile(const std::string& root) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->symlink_status(ec).type() == fs::file_type::regular) return true;
    if (it.depth() + 1 >= common::limits::kMaxChmDepth) it.disable_recursion_pending();
  }
  return false;
}

// The "html" folder under `root`, whatever its letter case (the first in
// byte order when several match).
std::optional<std::string> htmlFolder(const std::string& root) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec) && lower(it->path().filename().string()) == "html") {
      names.push_back(it->path().filename().string());
    }
  }
  if (names.empty()) return std::nullopt;
  std::sort(names.begin(), names.end());
  return root + "/" + names.front();
}

// The number before " left out" at the end of the unpacker's summary line
// ("N files written, M left out"); 0 when it says nothing of the kind.
std::uint64_t leftOut(std::string_view out) {
  constexpr std::string_view kTail = " left out";
  if (!out.ends_with(kTail)) return 0;
  out.remove_suffix(kTail.size());
  std::size_t digits = out.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(out[digits - 1]))) --digits;
  std::uint64_t n = 0;
  std::from_chars(out.data() + digits, out.data() + out.size(), n);
  return n;
}

// Whether the unpacker left some of the CHM's files out: by its status (a
// damaged CHM: files whose data it could not read, or a directory it read
// only in part) or by its summary (names and caps).
bool partlyRead(const pipeCmd::PipeResult& run) { return run.exitStatus == kChmUnpackDamaged || leftOut(run.out) > 0; }

// What the unpacker printed, on one line.
std::string unpackerSays(const pipeCmd::PipeResult& run) {
  std::string said = run.out;
  if (!run.err.empty()) said += (said.empty() ? "" : "; ") + run.err;
  if (said.size() > 200) said.resize(200);
  std::replace(said.begin(), said.end(), '\n', ' ');
  return said;
}

struct PageWalk {
  PageWalk(std::string root, htmlXe::GridBudget& budget) : root(std::move(root)), gridBudget(budget) {}
  std::string root;  // the work directory
  std::string text;
  int pageNum = 0;
  // The pages are pieces of the help file: their table grids share its
  // budget.
  htmlXe::GridBudget& gridBudget;

  void page(const std::string& path) {
    std::string ext = Extension(path);
    if (ext != ".htm" && ext != ".html") return;
    auto html = htmlXe::HtmlReader(gridBudget).ToText(path);
    if (html.ok() && !html->empty()) text += *html;
    ++pageNum;
    // The page line starts a line of its own: the page's last word stays
    // a word.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "----------Page" + std::to_string(pageNum) + "----------\n";
  }

  // The tree under `from`, depth first, each directory's entries in byte
  // order of their names, passing over `except` (a folder already walked);
  // an explicit stack with a depth bound, links never followed.
  common::Status walk(const std::string& from, const std::optional<std::string>& except = std::nullopt) {
    struct Frame {
      std::vector<std::string> paths;  // reversed: the next one is at the back
      int depth;
    };
    std::vector<Frame> stack;
    auto list = [](const std::string& dir) {
      std::vector<std::string> paths;
      std::error_code ec;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) paths.push_back(it->path().string());
      std::sort(paths.rbegin(), paths.rend());
      return paths;
    };
    stack.push_back({list(from), 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.paths.empty()) {
        stack.pop_back();
        continue;
      }
      std::string path = std::move(top.paths.back());
      top.paths.pop_back();
      int depth = top.depth;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) return cantFind(inChm(root, path));
      if (S_ISDIR(st.st_mode)) {
        if (path == except) continue;
        if (depth + 1 < common::limits::kMaxChmDepth) stack.push_back({list(path), depth + 1});
      } else if (S_ISREG(st.st_mode)) {
        page(path);
      }
    }
    return common::Ok();
  }
};

}  // namespace

std::string DefaultChmUnpacker() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DefaultChmUnpacker), &info) == 0 || info.dli_fname == nullptr) {
    return "vostrel-chm-unpack";
  }
  return (fs::path(info.dli_fname).parent_path() / "vostrel-chm-unpack").string();
}

common::Result<std::string> ChmText::ToText(const std::string& path) {
  WorkDir work = TRY(WorkDir::Create(cfg_.TempPath));
  std::string program = cfg_.ChmUnpacker.empty() ? DefaultChmUnpacker() : cfg_.ChmUnpacker;
  auto run = pipeCmd::PipeCmdWithTimeout(timeoutMs_, program, {"-decompile", work.path(), path});
  if (run.timedOut) return errorsXe::New(std::string(kMsgChmTimeout));
  // The pages under "html" first; many help files keep theirs at the root
  // or in folders of other names too, or only there: every page of the
  // tree counts.
  auto html = htmlFolder(work.path());
  htmlXe::GridBudget ownBudget = htmlXe::GridBudget::ForFile(path);
  PageWalk pages(work.path(), documentBudget_ != nullptr ? *documentBudget_ : ownBudget);
  if (html) TRY(pages.walk(*html));
  TRY(pages.walk(work.path(), html));
  if (pages.pageNum == 0) {
    // No page: the unpacker's reason, whatever folders or other files a
    // damaged CHM left behind; a file that is none leaves no file at all.
    if (run.exitStatus == kChmUnpackDamaged) return errorsXe::New(std::string(kMsgChmDamaged));
    if (run.exitStatus == kChmUnpackNotChm && !holdsRegularFile(work.path())) {
      return errorsXe::New(std::string(kMsgChmNotChm));
    }
    if (!html) return cantFind("/html");
    return errorsXe::New(std::string(kMsgChmNoPage));
  }
  if (common::DebugEnabled() && partlyRead(run)) {
    common::DebugLog("chm " + path + ": partly readable, pages converted: " + std::to_string(pages.pageNum) +
                     "; unpacker: " + unpackerSays(run));
  }
  return std::move(pages.text);
}

}  // namespace fileText
