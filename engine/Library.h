#pragma once
// A shared library opened at run time instead of linked: start-up loads none of the libraries
// (and none of theirs) that only later work needs. Once opened it stays for the rest of the
// process, as a linked one would, since its threads and exit handlers may outlive its users.
#include <string>

namespace engine {

class Library {
  public:
    // Opens the library by its soname; a Library that is not ok() says why.
    explicit Library(std::string soname);
    bool ok() const { return handle_ != nullptr && missing_.empty(); }
    // Why the library or one of the functions looked up cannot be used; empty when ok().
    std::string error() const;

    // Points f at the library's function of that name (null, and noted, when it has none).
    template <class F>
    void Find(F& f, const char* symbol) {
        f = reinterpret_cast<F>(Symbol(symbol));
    }

  private:
    void* Symbol(const char* symbol);

    std::string soname_;
    void* handle_ = nullptr;
    std::string openError_;
    std::string missing_;  // the first function looked up that the library lacks
};

}  // namespace engine
