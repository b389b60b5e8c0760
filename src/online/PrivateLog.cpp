/*
 * Logs a message with a private value, which release builds replace by a marker; the message
 * itself is always written in full.
 */
#include "online/PrivateLog.h"

#include "platform/core/Log.h"

void PrivateLog::Info(std::string_view message, std::string_view value)
{
#ifdef NDEBUG
    Log::Info(std::string(message) + (value.empty() ? "(empty)" : "(hidden)"));
#else
    Log::Info(std::string(message) + std::string(value));
#endif
}
