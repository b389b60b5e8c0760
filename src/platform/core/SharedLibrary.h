#pragma once

#include <optional>
#include <string>

// A system library opened at run time, so that it is mapped only when a feature needs it. It
// stays loaded until the process ends (the libraries opened this way keep threads and global
// state that cannot be unloaded safely).
class SharedLibrary {
public:
    // Nothing, with one log line in `owner`'s name, when the library cannot be opened.
    static std::optional<SharedLibrary> Open(const std::string& name, const std::string& owner);

    // False, with one log line, when the library lacks the symbol.
    template <class Function> bool Resolve(const char* symbol, Function& function) const
    {
        function = reinterpret_cast<Function>(Symbol(symbol));
        return function != nullptr;
    }

private:
    SharedLibrary(void* handle, std::string name, std::string owner);
    void* Symbol(const char* symbol) const;

    void* _handle;
    std::string _name;
    std::string _owner;
};
