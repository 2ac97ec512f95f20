// Refs: the last-error store of one loaded period. It keeps the message of
// the most recent failure and the one copy of it last handed to the host by
// LastErr (library-owned, freed on the next hand-out or with the store).
#pragma once

#include <mutex>
#include <string>

namespace libWinLinux {

class Refs {
 public:
  Refs() = default;
  Refs(const Refs&) = delete;
  Refs& operator=(const Refs&) = delete;
  ~Refs();

  // Replaces the stored message.
  void setLasthErr(std::string text);
  // The stored message; empty when nothing failed.
  std::string getLastErr() const;
  // Frees the copy handed out before (if any) and keeps `pointer`, which must
  // come from malloc (or be null).
  void setLastErrPointer(char* pointer);

 private:
  mutable std::mutex m;
  std::string lastErrText;
  char* lastErrPointer = nullptr;
};

}  // namespace libWinLinux
