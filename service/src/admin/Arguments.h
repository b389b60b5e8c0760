#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line taken apart piece by piece: options are removed as they are read, what stays are
// the positional words.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> words);

    // "--name VALUE"; throws UsageError when the value is missing.
    std::optional<std::string> Option(const std::string& name);
    // "--name V1 V2 ..." with exactly `count` values.
    std::optional<std::vector<std::string>> Option(const std::string& name, size_t count);
    bool Flag(const std::string& name);
    // The next positional word; throws UsageError naming `what` when there is none.
    std::string Next(const std::string& what);
    // Appends the settings whose option is not among the words yet: an option given wins.
    void AddMissing(const std::vector<std::pair<std::string, std::optional<std::string>>>& settings);
    bool Empty() const { return _words.empty(); }
    // Throws UsageError when words are left over (an unknown option or an extra word).
    void ExpectEnd() const;

private:
    std::vector<std::string> _words;
};
