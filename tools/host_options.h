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
  std::string url;                  // --url URL: convert a download instead of files
  std::string ext;                  // --ext .EXT: the download's extension (empty: the URL's)
  int timeoutMs = 0;                // --timeout MS: the download's limit (0: none)
  std::string params;               // --params JSON: request headers and cookies
  std::string batchDir;             // --batch OUTDIR: convert the files through the queue
  int jobs = 1;                     // --jobs N: the queue's workers
  bool help = false;
};

// Fills `options` or returns false with a message in `error`.
bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error);

const char* HostUsage();

}  // namespace host
