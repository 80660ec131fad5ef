#pragma once
// Binds one shared library at run time: loads it by its versioned name (soname) and resolves its
// exports into function pointers of the caller's type. A library that cannot be loaded, or an
// export it lacks, raises dll_error (number 1, "Export nicht gefunden!") when that export is
// resolved, so the caller of the operation that needed it sees the error.
//
// Only a bare soname is accepted: the dynamic loader then searches the system library paths
// only, never the working folder or a project folder.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/platform/vb.h"

class dll_error : public std::runtime_error {
 public:
  explicit dll_error(Long number = 1, const std::string& what = "Export nicht gefunden!")
      : std::runtime_error(what), Number(number) {}
  Long Number;
};

class cls_DLL {
 public:
  cls_DLL() = default;
  // Unloads the library when one is still loaded.
  ~cls_DLL();
  cls_DLL(const cls_DLL&) = delete;
  cls_DLL& operator=(const cls_DLL&) = delete;

  // A non-zero value while a library is loaded.
  std::uintptr_t ModuleHandle() const { return reinterpret_cast<std::uintptr_t>(handle_); }
  // Kept for callers that choose a calling convention; on this platform every export follows
  // the C convention, so the flag has no effect.
  bool IsCDECL() const { return cdecl_; }
  void set_IsCDECL(bool f) { cdecl_ = f; }

  void UnloadDLL();
  // Loads the library named by its soname (no folder part); resets IsCDECL. A library already
  // held stays loaded. False when no library was obtained (a name with a folder part is refused).
  bool LoadDLL(const std::string& soname);

  // The export's address; dll_error when no library is loaded or the export is missing.
  void* Resolve(const char* name) const;
  template <class F>
  F Func(const char* name) const {
    return reinterpret_cast<F>(Resolve(name));
  }

 private:
  void* handle_ = nullptr;
  bool cdecl_ = false;
};
