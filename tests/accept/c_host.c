/* A host written in C: the header must stay plain C, and the exports work
 * through the pointer types it declares. */
#include <dlfcn.h>
#include <string.h>

#include "vostrel.h"

int accept_c_to_string(const char* libPath, const char* path, char* out, size_t outSize) {
  void* lib = dlopen(libPath, RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) return -1;
  VostrelToStringFn toString = (VostrelToStringFn)dlsym(lib, "ToString");
  VostrelFreeStringFn freeString = (VostrelFreeStringFn)dlsym(lib, "FreeString");
  int status = -1;
  if (toString != NULL && freeString != NULL) {
    char* text = toString(path);
    if (text != NULL) {
      strncpy(out, text, outSize - 1);
      out[outSize - 1] = '\0';
      status = 0;
    }
    freeString(text);
  }
  dlclose(lib); /* the test keeps its own handle, so the library stays loaded */
  return status;
}
