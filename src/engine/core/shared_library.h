#pragma once

#include <memory>
#include <string>
#include <utility>

namespace engine {

// A system library opened at run time instead of at start-up. Libraries that only some
// runs need (the PostgreSQL client, the sound mixer) are opened on first use: each one
// linked at start-up costs every run its relocations and those of all its dependencies.
class SharedLibrary {
 public:
  // Opens `soname` ("libpq.so.5"); null with `*error` set when it cannot be loaded.
  static std::unique_ptr<SharedLibrary> Open(const std::string& soname, std::string* error);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Address of `name`, or null with `*error` naming the missing symbol.
  void* Symbol(const char* name, std::string* error) const;
  // Fills `*function` with the symbol `name`; false (and `*error`) when it is missing.
  template <typename Function>
  bool Bind(Function** function, const char* name, std::string* error) const {
    *function = reinterpret_cast<Function*>(Symbol(name, error));
    return *function != nullptr;
  }

 private:
  SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  void* handle_;
  std::string soname_;
};

// A library's table of functions, opened and bound once.
template <typename Table>
struct BoundLibrary {
  std::unique_ptr<SharedLibrary> library;
  Table functions{};
  std::string error;
  bool ok = false;
};

// Opens `soname` and fills its table with `bindAll(library, table, error)`, which binds
// each function (SharedLibrary::Bind) and is false at the first one missing.
template <typename Table, typename BindAll>
BoundLibrary<Table> OpenAndBind(const std::string& soname, BindAll bindAll) {
  BoundLibrary<Table> out;
  out.library = SharedLibrary::Open(soname, &out.error);
  out.ok = out.library != nullptr && bindAll(*out.library, out.functions, out.error);
  return out;
}

}  // namespace engine
