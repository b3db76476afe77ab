// A shared library loaded when it is first needed, not at every start: each
// library a program is linked with costs its start page faults, dear on a
// virtual machine, where most counts never call it.
#pragma once

class LoadedLibrary {
 public:
  // Loads the library of this file name (its soname, as the linker would
  // have recorded it); loaded() says whether it could.
  explicit LoadedLibrary(const char* soname);
  // Never unloaded: what it gave may be called until the program ends.
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }

  // Points `function` at the library's function of this name; false, and
  // null, when the library or the function is missing.
  template <typename Function>
  bool Find(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(Symbol(name));
    return function != nullptr;
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_;
};
