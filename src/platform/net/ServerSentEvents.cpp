/*
 * Splits arriving text into lines and builds events from them, keeping the unfinished line and
 * event in members, so a chunk may end anywhere, even between '\r' and '\n'.
 */
#include "platform/net/ServerSentEvents.h"

std::vector<ServerSentEvents::Event> ServerSentEvents::Feed(std::string_view chunk)
{
    std::vector<Event> events;
    for (const char c : chunk) {
        if (c == '\n') {
            if (!_line.empty() && _line.back() == '\r')
                _line.pop_back();
            Line(_line, events);
            _line.clear();
            continue;
        }
        // Past the limit bytes are dropped but line ends still count, so the empty line that ends
        // the event is still found.
        if (_line.size() + _data.size() >= kMaxEventBytes) {
            _tooLong = true;
            continue;
        }
        _line.push_back(c);
    }
    return events;
}

void ServerSentEvents::Line(std::string_view line, std::vector<Event>& events)
{
    if (line.empty()) {
        if (_hasData && !_tooLong)
            events.push_back({ _type.empty() ? "message" : _type, _data });
        _type.clear();
        _data.clear();
        _hasData = false;
        _tooLong = false;
        return;
    }
    if (line.front() == ':')
        return;
    const size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    // Just one space after the colon is dropped: "data:  a" gives " a".
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (field == "event") {
        _type = value;
    } else if (field == "data") {
        if (_hasData)
            _data.push_back('\n');
        _data.append(value);
        _hasData = true;
    }
}
