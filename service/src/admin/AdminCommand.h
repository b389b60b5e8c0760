#pragma once

#include "admin/Arguments.h"

#include <nlohmann/json.hpp>

class Store;

// `admin`: the operator's commands, run on the database directly. Each prints its result as
// text, or as one JSON value with --json.
class AdminCommand {
public:
    static int Run(Arguments args);

private:
    using Json = nlohmann::ordered_json;

    static Json Version(Store& store, Arguments& args);
    static Json Notice(Store& store, Arguments& args);
    static Json Ranking(Store& store, Arguments& args);
    static Json Backup(Store& store, Arguments& args);
    static Json Earlier(Store& store, Arguments& args);
    static Json Config(Store& store, Arguments& args);
    static Json Shop(Store& store, Arguments& args);
    static Json Account(Store& store, Arguments& args);
    static Json Identity(Store& store, Arguments& args);
    static Json Push(Store& store, Arguments& args);
    static Json Analytics(Store& store, Arguments& args);
    static Json MoreGames(Store& store, Arguments& args);
    static void PrintText(const Json& value, int depth);
};
