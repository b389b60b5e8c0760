#pragma once

#include "platform/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

// The log lines written while it lives, kept off stderr; with `skipInfo`, warnings and errors only.
class LogCapture {
public:
    explicit LogCapture(bool skipInfo = false)
    {
        Log::SetEcho(false);
        Log::SetSink([this, skipInfo](Log::Level level, std::string_view line) {
            if (!skipInfo || level != Log::Level::Info)
                lines.emplace_back(line);
        });
    }
    ~LogCapture()
    {
        Log::SetSink({});
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};
