/*
 * Wraps dlopen, dlsym and dlclose around one handle. LoadDLL opens a library once, Resolve throws
 * dll_error for a missing handle or symbol, and UnloadDLL or the destructor closes the library.
 */
#include "common/project/cls_DLL.h"

#include <dlfcn.h>

cls_DLL::~cls_DLL() { UnloadDLL(); }

void cls_DLL::UnloadDLL() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

bool cls_DLL::LoadDLL(const std::string& soname) {
  cdecl_ = false;
  if (handle_) return true;
  // dlopen takes a name with a slash as a path instead of searching the library paths.
  if (soname.empty() || soname.find('/') != std::string::npos) return false;
  handle_ = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void* cls_DLL::Resolve(const char* name) const {
  if (!handle_) throw dll_error();
  void* f = dlsym(handle_, name);
  if (!f) throw dll_error();
  return f;
}
