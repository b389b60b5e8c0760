#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads a text/event-stream as it arrives: "event:" and "data:" lines, comments (":keepalive"),
// an empty line ends an event. "\r\n" and "\n" both end a line. An event longer than the limit is
// dropped whole.
class ServerSentEvents {
public:
    static constexpr std::size_t kMaxEventBytes = 64 * 1024;

    struct Event {
        std::string type; // "message" unless the event said otherwise
        std::string data; // data lines joined with "\n"
    };

    // The events completed by `chunk`.
    std::vector<Event> Feed(std::string_view chunk);

private:
    void Line(std::string_view line, std::vector<Event>& events);

    std::string _line;
    std::string _type;
    std::string _data;
    bool _hasData = false;
    bool _tooLong = false;
};
