#include "platform/loadedlibrary.h"

#include <dlfcn.h>

// Its own symbols are kept apart (RTLD_LOCAL), so that none of them takes the
// place of the program's; all are bound at once, so that a missing one shows
// here and not at a call.
LoadedLibrary::LoadedLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* LoadedLibrary::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }
