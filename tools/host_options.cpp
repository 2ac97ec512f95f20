#include "host_options.h"

#include <string_view>

namespace host {

const char* HostUsage() {
  return "usage: vostrel-host [--lib LIBRARY] [--tmp DIR] [-o FILE] FILE...\n"
         "  Converts each FILE to UTF-8 text on stdout (with -o: one FILE, written\n"
         "  to the output FILE with a byte-order mark). The library comes from\n"
         "  --lib, else $VOSTREL_LIB, else libvostrel.so beside this program,\n"
         "  else the build tree. --tmp is the temporary directory given to Load\n"
         "  (default: a fresh directory removed at exit).\n"
         "  Exit status: 0, or the result code of the first failed file; 64 bad\n"
         "  usage, 69 the library cannot be used.\n";
}

bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error) {
  bool onlyInputs = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (onlyInputs || arg.empty() || arg[0] != '-' || arg == "-") {
      options.inputs.emplace_back(arg);
    } else if (arg == "--") {
      onlyInputs = true;
    } else if (arg == "--lib") {
      if (!value(options.lib)) return false;
    } else if (arg == "--tmp") {
      if (!value(options.tmp)) return false;
    } else if (arg == "-o") {
      if (!value(options.output)) return false;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
      return true;
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  if (options.inputs.empty()) {
    error = "no input file";
    return false;
  }
  if (!options.output.empty() && options.inputs.size() != 1) {
    error = "-o takes exactly one input file";
    return false;
  }
  return true;
}

}  // namespace host
