#pragma once

// A shared library opened at run time with dlopen, for the libraries most runs of the program
// never need (the network's, the keyring's): opened on first use, they cost nothing at start.
// Never closed; a library that cannot be opened, or lacks a function, throws
// std::runtime_error naming the library ("The network library libcurl.so.4 could not be
// loaded: …").

#include <string>

namespace quillmar {

class LoadedLibrary {
 public:
  // `role` names the library for people: "network", "keyring".
  LoadedLibrary(std::string soname, std::string role);

  // Sets `function` to the library's function `name` (or one of the libraries it depends on).
  template <typename Function>
  void resolve(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(symbol(name));
  }

  // Throws the error for a library that loaded but could not be `what` ("initialised").
  [[noreturn]] void fail(const char* what) const;

 private:
  void* symbol(const char* name) const;

  std::string soname_;
  std::string role_;
  void* handle_;
};

}  // namespace quillmar
