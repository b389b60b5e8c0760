/*
 * Reads the front's limits from the command line, with FrontSettings' own initial values as
 * fallbacks, and throws UsageError on a value out of range.
 */
#include "http/FrontOptions.h"

#include <charconv>
#include <cmath>

namespace {

size_t Count(Arguments& args, const char* option, size_t fallback, size_t least)
{
    const auto text = args.Option(option);
    if (!text)
        return fallback;
    size_t value = 0;
    // The number must fill the whole text: "12x" stops early, "-1" and an empty text do not parse
    // as size_t, and too large a value gives an error.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < least)
        throw UsageError(std::string(option) + " wants a whole number of at least " + std::to_string(least));
    return value;
}

double Seconds(Arguments& args, const char* option, double fallback)
{
    const auto text = args.Option(option);
    if (!text)
        return fallback;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars also reads "inf" and "nan"; NaN would pass both comparisons, hence isfinite.
    if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value) || value < 0.1
        || value > 86400)
        throw UsageError(std::string(option) + " wants seconds from 0.1 to 86400");
    return value;
}

} // namespace

FrontSettings FrontOptions::Read(Arguments& args)
{
    FrontSettings s;
    // The least value is 0 where 0 has a meaning: a number the front works out itself, or a pool
    // queue without waiting places.
    s.maxConnections = Count(args, "--max-connections", s.maxConnections, 0);
    s.maxConnectionsPerAddress = Count(args, "--max-connections-per-address", s.maxConnectionsPerAddress, 1);
    s.maxStreamsPerToken = Count(args, "--max-streams-per-token", s.maxStreamsPerToken, 1);
    s.headSeconds = Seconds(args, "--head-seconds", s.headSeconds);
    s.idleSeconds = Seconds(args, "--idle-seconds", s.idleSeconds);
    s.writeSeconds = Seconds(args, "--write-seconds", s.writeSeconds);
    s.poolThreads = Count(args, "--pool-threads", s.poolThreads, 1);
    s.poolQueue = Count(args, "--pool-queue", s.poolQueue, 0);
    s.loopThreads = Count(args, "--loop-threads", s.loopThreads, 0);
    return s;
}
