#include "store/DatabaseAddress.h"

#include <regex>

std::string DatabaseAddress::Redacted(const std::string& address)
{
    static const std::regex userInfo(R"(^([A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*:)[^/?#]*@)");
    static const std::regex keyword(R"(((?:^|[\s?&])password\s*=\s*)('(?:[^'\\]|\\.)*'?|[^\s&]*))", std::regex::icase);
    return std::regex_replace(std::regex_replace(address, userInfo, "$1***@"), keyword, "$1***");
}
