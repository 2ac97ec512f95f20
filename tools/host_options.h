// Command line of vostrel-host. Parsing is kept apart from running so that
// new modes (URLs, batches through the queue) only add options here.
#pragma once

#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string lib;                  // --lib PATH: the library to dlopen
  std::string tmp;                  // --tmp DIR: the Load argument; empty: a fresh directory
  std::string output;               // -o FILE: write through ToTextFile instead of stdout
  std::vector<std::string> inputs;  // the files to convert
  bool help = false;
};

// Fills `options` or returns false with a message in `error`.
bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error);

const char* HostUsage();

}  // namespace host
