/*
 * Takes a command line apart by searching one word list and erasing what each read matches.
 * Because a read removes its words, options and flags must be taken before the positional words,
 * which come off the front, and ExpectEnd comes last to reject what is left. An option given twice
 * leaves its second copy behind unless the caller reads it again.
 */
#include "admin/Arguments.h"

#include <algorithm>

Arguments::Arguments(std::vector<std::string> words)
    : _words(std::move(words))
{
}

std::optional<std::string> Arguments::Option(const std::string& name)
{
    auto values = Option(name, 1);
    if (!values)
        return std::nullopt;
    return values->front();
}

std::optional<std::vector<std::string>> Arguments::Option(const std::string& name, size_t count)
{
    const auto it = std::find(_words.begin(), _words.end(), name);
    if (it == _words.end())
        return std::nullopt;
    // The distance counts the option itself: `--db` as the last word gives 1 <= 1 and throws, one
    // more word gives 2.
    if (static_cast<size_t>(_words.end() - it) <= count)
        throw UsageError(name + " wants " + std::to_string(count) + " value(s)");
    std::vector<std::string> values(it + 1, it + 1 + static_cast<long>(count));
    _words.erase(it, it + 1 + static_cast<long>(count));
    return values;
}

bool Arguments::Flag(const std::string& name)
{
    const auto it = std::find(_words.begin(), _words.end(), name);
    if (it == _words.end())
        return false;
    _words.erase(it);
    return true;
}

std::string Arguments::Next(const std::string& what)
{
    if (_words.empty())
        throw UsageError("missing " + what);
    std::string word = _words.front();
    _words.erase(_words.begin());
    return word;
}

void Arguments::AddMissing(const std::vector<std::pair<std::string, std::optional<std::string>>>& settings)
{
    // Names are looked up in this copy, not in the growing list, so a name repeated in `settings`
    // is appended each time.
    const std::vector<std::string> given = _words;
    for (const auto& [name, value] : settings) {
        if (std::find(given.begin(), given.end(), name) != given.end())
            continue;
        _words.push_back(name);
        if (value)
            _words.push_back(*value);
    }
}

void Arguments::ExpectEnd() const
{
    if (!_words.empty())
        throw UsageError("unexpected argument: " + _words.front());
}
