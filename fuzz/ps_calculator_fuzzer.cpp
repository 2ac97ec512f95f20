// Parses the input as a calculator program, writes it back, and evaluates it
// twice with two fixed inputs through one executor, converting the results.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "paglex/ps/executor.h"
#include "paglex/ps/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::ps;
  auto program = NewPSParser(std::string_view(reinterpret_cast<const char*>(data), size)).Parse();
  if (!program.ok()) return 0;
  (void)(*program)->String();
  PSExecutor executor = NewPSExecutor(*program);
  const std::vector<PSObject> inputs{MakeReal(0.25), MakeReal(0.75)};
  for (int i = 0; i < 2; ++i) {
    auto results = executor.Execute(inputs);
    if (results.ok()) (void)PSObjectArrayToFloat64Array(*results);
  }
  return 0;
}
