#pragma once
// SharedLibrary: a system library opened by the program when a part that needs it is first
// used, rather than by the dynamic loader at every start. For parts many runs never use (the
// sound mixer, the HTTP client), whose libraries pull in dozens more: a headless battle starts
// without them. A library or function that cannot be found gives a reason naming it, for the
// caller to report, instead of a program that does not start at all.
//
//   SharedLibrary lib("libexample.so.1");
//   int (*add)(int, int) = nullptr;
//   lib.Bind(add, "example_add");
//   if (!lib.ok()) log::Warningf("no example library: {}", lib.error());
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens the library by the name the dynamic loader knows it by (its SONAME).
    explicit SharedLibrary(std::string name);
    // The library stays loaded for the rest of the process: functions taken from it live on
    // in the callers' tables, and some libraries cannot be unloaded safely.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // True while the library is open and every function asked for was found.
    bool ok() const { return handle_ && error_.empty(); }
    // The first reason it is not ok (the library or the function that is missing).
    const std::string& error() const { return error_; }

    // Looks up a function, typed as the library's header declares it (F is that function's
    // type); a missing one leaves `fn` null and makes ok() false.
    template <class F>
    void Bind(F*& fn, const char* symbol) {
        fn = reinterpret_cast<F*>(Find(symbol));
    }

private:
    void* Find(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine
