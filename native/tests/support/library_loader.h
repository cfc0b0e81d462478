#pragma once

#include <dlfcn.h>

#include <string>

namespace kadenzo::test
{
// The shared library, opened by file name as the app module opens it.
class LibraryLoader
{
public:
    explicit LibraryLoader(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    // Never closed: the library's threads live until the process ends.
    ~LibraryLoader() = default;

    bool isOpen() const { return handle != nullptr; }
    void* symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }

    template <typename Fn> Fn function(const char* name) const { return reinterpret_cast<Fn>(symbol(name)); }

private:
    void* handle;
};
} // namespace kadenzo::test
