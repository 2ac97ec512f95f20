// vostrel-host modes beyond local files: one URL (HttpToString /
// HttpToTextFile) and a batch of files through the background queue.
#pragma once

#include "host_options.h"
#include "vostrel_library.h"

namespace host {

// Converts options.url; returns 0 or the result code.
int RunUrl(const VostrelLibrary& library, const HostOptions& options);

// Queues every input with AddTask (output OUTDIR/<name>.txt), runs the queue
// with options.jobs workers and waits; returns 0 or the first failed code.
int RunBatch(const VostrelLibrary& library, const HostOptions& options);

}  // namespace host
