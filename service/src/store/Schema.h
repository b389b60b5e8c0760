#pragma once

#include "store/Database.h"

#include <functional>
#include <string>
#include <vector>

// The schema's migrations, shared by every engine; each engine applies them inside its own
// exclusive transaction through a statement runner.
class Schema {
public:
    using Runner = std::function<SqlResult(const std::string& sql, const std::vector<SqlValue>& params)>;

    // `serialKey` replaces "{serial}": the engine's auto-numbered primary key column type.
    static void Apply(const Runner& run, const std::string& serialKey);
    static int NewestVersion();
};
