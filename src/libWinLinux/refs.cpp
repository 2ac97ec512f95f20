/*
 * One mutex guards both the message and the handed-out pointer. Swapping the pointer under it
 * gives each racing caller a different old copy to free.
 */
#include "libWinLinux/refs.h"

#include <cstdlib>
#include <utility>

namespace libWinLinux {

Refs::~Refs() { std::free(lastErrPointer); }

void Refs::setLasthErr(std::string text) {
  std::lock_guard lock(m);
  lastErrText = std::move(text);
}

std::string Refs::getLastErr() const {
  std::lock_guard lock(m);
  return lastErrText;
}

void Refs::setLastErrPointer(char* pointer) {
  char* previous;
  {
    std::lock_guard lock(m);
    previous = std::exchange(lastErrPointer, pointer);
  }
  std::free(previous);
}

}  // namespace libWinLinux
