/*
 * Runs the host modes that need exports outside the VostrelApi table: converting one URL, and
 * converting a batch of files through the library's queue. Both look those exports up by name
 * first and return 69 if one is null. The URL mode learns its result from the call itself, as a
 * code or as a string that may start with an error marker. The batch mode waits for the queue to
 * finish, then reads each output file back to look for that marker.
 */
#include "host_modes.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace host {
namespace {

// Must stay equal to the constant of the same name in vostrel_host.cpp: main passes these results
// on as the exit status, and the usage text promises 69.
constexpr int kExitUnavailable = 69;

// The cast is unchecked, so Fn has to match the export's real signature. A missing symbol stays
// null, which callers test before the first call.
template <typename Fn>
Fn resolve(const VostrelLibrary& library, const char* name) {
  return reinterpret_cast<Fn>(library.Symbol(name));
}

// The code of an output file that holds "@ErrCode:<n>, ErrMessage:...", or 0.
int outputCode(const std::string& path, std::string& message) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string prefix = "\xEF\xBB\xBF@ErrCode:";
  if (text.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t comma = text.find(", ErrMessage:");
  message = comma == std::string::npos ? text : text.substr(comma + 13);
  int code = 0;
  // Reading at most four digits keeps the int from overflowing: "12345" gives 1234. A marker with
  // no digits, or with zero, becomes 1 below, so a marked file still counts as failed.
  for (size_t i = prefix.size(); i < text.size() && i < prefix.size() + 4 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    code = code * 10 + (text[i] - '0');
  }
  return code == 0 ? 1 : code;
}

}  // namespace

int RunUrl(const VostrelLibrary& library, const HostOptions& options) {
  const VostrelApi& api = library.api();
  auto httpToString = resolve<VostrelHttpToStringFn>(library, "HttpToString");
  auto httpToTextFile = resolve<VostrelHttpToTextFileFn>(library, "HttpToTextFile");
  if (httpToString == nullptr || httpToTextFile == nullptr) {
    std::cerr << "vostrel-host: the library has no HttpToString/HttpToTextFile\n";
    return kExitUnavailable;
  }
  auto report = [&](int code) {
    const char* message = api.LastErr();
    std::cerr << "vostrel-host: " << options.url << ": " << (message != nullptr ? message : "conversion failed")
              << " (code " << code << ")\n";
  };
  if (!options.output.empty()) {
    int code = httpToTextFile(options.url.c_str(), options.ext.c_str(), options.output.c_str(), options.timeoutMs,
                              options.params.c_str());
    if (code != 0) report(code);
    return code;
  }
  char* result = httpToString(options.url.c_str(), options.ext.c_str(), options.timeoutMs, options.params.c_str());
  if (result == nullptr) {
    std::cerr << "vostrel-host: " << options.url << ": the library returned nothing\n";
    return kExitUnavailable;
  }
  std::unique_ptr<char, VostrelFreeStringFn> owned(result, api.FreeString);
  const std::string_view text(result);
  const std::string_view prefix = "@ErrCode:";
  if (text.substr(0, prefix.size()) == prefix) {
    int code = std::atoi(result + prefix.size());
    // The code is parsed before this frees the string, because both result and text point into it.
    owned.reset();
    report(code);
    return code == 0 ? 1 : code;
  }
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  return 0;
}

int RunBatch(const VostrelLibrary& library, const HostOptions& options) {
  auto addTask = resolve<VostrelAddTaskFn>(library, "AddTask");
  auto maxProcs = resolve<VostrelAsyncMaxProcsFn>(library, "AsyncMaxProcs");
  auto start = resolve<VostrelAsyncStartFn>(library, "AsyncStart");
  auto state = resolve<VostrelAsyncStateFn>(library, "AsyncState");
  auto wait = resolve<VostrelAsyncWaitFn>(library, "AsyncWait");
  if (addTask == nullptr || maxProcs == nullptr || start == nullptr || state == nullptr || wait == nullptr) {
    std::cerr << "vostrel-host: the library has no task queue\n";
    return kExitUnavailable;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.batchDir, ec);
  std::vector<std::string> outputs;
  std::set<std::string> used;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    // OUTDIR/<file name>.txt; a name met before gets a number in front, the
    // input's position or the next free one (an input may be named "1-a" too).
    std::string base = std::filesystem::path(options.inputs[i]).filename().string() + ".txt";
    std::string name = base;
    // For inputs "2-x", "a/x" and "b/x", the third finds "x.txt" taken, then "2-x.txt" at k = 2,
    // and settles on "3-x.txt".
    for (size_t k = i; !used.insert(name).second; ++k) name = std::to_string(k) + "-" + base;
    outputs.push_back((std::filesystem::path(options.batchDir) / name).string());
    addTask(options.inputs[i].c_str(), outputs.back().c_str());
  }
  maxProcs(options.jobs);
  if (start() != 1) {
    std::cerr << "vostrel-host: the queue did not start\n";
    return kExitUnavailable;
  }
  // The outputs are read only after wait returns and state gives 99, polled every 10 ms.
  wait();
  while (state() != 99) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int status = 0;
  for (size_t i = 0; i < outputs.size(); ++i) {
    std::string message;
    if (int code = outputCode(outputs[i], message); code != 0) {
      std::cerr << "vostrel-host: " << options.inputs[i] << ": " << message << " (code " << code << ")\n";
      // Keeps the first failure in input order, while later ones are still printed.
      if (status == 0) status = code;
    }
  }
  return status;
}

}  // namespace host
