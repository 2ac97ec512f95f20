/*
 * Turns the command line into a HostOptions and checks that the chosen options fit together. One
 * pass from left to right stores values and collects inputs; the checks on combinations run only
 * after it, so options and files may come in any order. A URL, a batch directory or neither
 * selects the mode that main runs later, and an empty value counts as not given.
 */
#include "host_options.h"

#include <climits>
#include <cstdlib>
#include <string_view>

namespace host {

const char* HostUsage() {
  return "usage: vostrel-host [--lib LIBRARY] [--tmp DIR] [-o FILE] FILE...\n"
         "       vostrel-host [...] --url URL [--ext .EXT] [--timeout MS] [--params JSON] [-o FILE]\n"
         "       vostrel-host [...] --batch OUTDIR [--jobs N] FILE...\n"
         "  Converts each FILE to UTF-8 text on stdout (with -o: one FILE, written\n"
         "  to the output FILE with a byte-order mark). The library comes from\n"
         "  --lib, else $VOSTREL_LIB, else libvostrel.so beside this program,\n"
         "  else the build tree. --tmp is the temporary directory given to Load\n"
         "  (default: a fresh directory removed at exit).\n"
         "  --url downloads URL and converts it (HttpToString, or HttpToTextFile\n"
         "  with -o). --batch queues every FILE (AddTask, output OUTDIR/<name>.txt),\n"
         "  runs the queue with N workers and waits.\n"
         "  Exit status: 0, or the result code of the first failed file; 64 bad\n"
         "  usage, 69 the library cannot be used.\n";
}

// A repeated option keeps its last value, while inputs add up. On failure, options may already be
// partly filled.
bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error) {
  bool onlyInputs = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, so "-o --lib" stores "--lib" as the output,
    // and moves i past it so the loop does not read it again.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    // A lone "-" and an empty argument count as inputs. This test comes first so that after "--"
    // even names starting with a dash are taken as files.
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
    } else if (arg == "--url") {
      if (!value(options.url)) return false;
    } else if (arg == "--ext") {
      if (!value(options.ext)) return false;
    } else if (arg == "--params") {
      if (!value(options.params)) return false;
    } else if (arg == "--batch") {
      if (!value(options.batchDir)) return false;
    } else if (arg == "--timeout" || arg == "--jobs") {
      std::string number;
      if (!value(number)) return false;
      char* end = nullptr;
      long n = std::strtol(number.c_str(), &end, 10);
      // "500ms" is refused because strtol stops at the "m". An empty string needs its own test,
      // since there end already points at the terminator.
      if (number.empty() || *end != '\0' || n < INT_MIN || n > INT_MAX) {
        error = std::string(arg) + " needs a number";
        return false;
      }
      (arg == "--timeout" ? options.timeoutMs : options.jobs) = static_cast<int>(n);
    } else if (arg == "-h" || arg == "--help") {
      // Returns before the checks below, so help works without any input file.
      options.help = true;
      return true;
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  if (!options.url.empty()) {
    if (!options.inputs.empty() || !options.batchDir.empty()) {
      error = "--url takes no input files and no --batch";
      return false;
    }
    return true;
  }
  if (!options.batchDir.empty() && !options.output.empty()) {
    error = "--batch writes into OUTDIR; -o does not apply";
    return false;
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
