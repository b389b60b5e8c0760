#include "http/Router.h"

void Router::Get(const std::string& pattern, Handler handler) { Add(_get, pattern, std::move(handler)); }

void Router::Post(const std::string& pattern, Handler handler) { Add(_post, pattern, std::move(handler)); }

void Router::Add(Table& table, const std::string& pattern, Handler handler)
{
    if (pattern.find_first_of("\\^$.|?*+()[]{}") == std::string::npos)
        table.exact.emplace(pattern, std::move(handler));
    else
        table.patterns.push_back({ std::regex(pattern), std::move(handler) });
}

const Router::Handler* Router::Find(Request& req) const
{
    if (req.method == "GET" || req.method == "HEAD")
        return Find(_get, req);
    if (req.method == "POST")
        return Find(_post, req);
    return nullptr;
}

const Router::Handler* Router::Find(const Table& table, Request& req)
{
    req.matches.clear();
    if (const auto it = table.exact.find(req.path); it != table.exact.end()) {
        req.matches.push_back(req.path);
        return &it->second;
    }
    for (const Pattern& p : table.patterns) {
        std::smatch m;
        if (std::regex_match(req.path, m, p.expression)) {
            for (const auto& group : m)
                req.matches.push_back(group.str());
            return &p.handler;
        }
    }
    return nullptr;
}
