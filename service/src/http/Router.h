#pragma once

#include "http/Request.h"
#include "http/Response.h"

#include <functional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

// The routes of the service: a plain path matched exactly, a pattern with regular-expression
// characters matched against the whole decoded path.
class Router {
public:
    using Handler = std::function<void(const Request&, Response&)>;

    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);
    // The handler of the request's method and path (HEAD takes GET's), its captures in
    // `req.matches`; nullptr when no route matches.
    const Handler* Find(Request& req) const;

private:
    struct Pattern {
        std::regex expression;
        Handler handler;
    };
    struct Table {
        std::unordered_map<std::string, Handler> exact;
        std::vector<Pattern> patterns;
    };

    static void Add(Table& table, const std::string& pattern, Handler handler);
    static const Handler* Find(const Table& table, Request& req);

    Table _get;
    Table _post;
};
