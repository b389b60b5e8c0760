/*
 * Feeds an event stream to the parser in pieces and checks which events come out, with parser
 * state carried from one feed to the next.
 */
#include "platform/net/ServerSentEvents.h"

#include <gtest/gtest.h>

TEST(ServerSentEvents, EventsAreReadWhateverTheChunksAre)
{
    // Five blocks but three events: the comment and the lone id carry no data. The second event
    // names no type and so gets message, and its two data lines are joined by a newline.
    const std::string stream = ":keepalive\n\nevent: message\ndata: {\"a\":1}\n\n"
                               "data: one\r\ndata: two\r\n\r\nevent: other\ndata:x\n\nid: 5\n\n";
    for (const size_t chunk : { 1u, 3u, 7u, 1000u }) {
        SCOPED_TRACE(chunk);
        ServerSentEvents parser;
        std::vector<ServerSentEvents::Event> events;
        for (size_t at = 0; at < stream.size(); at += chunk)
            for (auto& event : parser.Feed(std::string_view(stream).substr(at, chunk)))
                events.push_back(std::move(event));
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].type, "message");
        EXPECT_EQ(events[0].data, "{\"a\":1}");
        EXPECT_EQ(events[1].type, "message");
        EXPECT_EQ(events[1].data, "one\ntwo");
        EXPECT_EQ(events[2].type, "other");
        EXPECT_EQ(events[2].data, "x");
    }
}

TEST(ServerSentEvents, AnOversizedEventIsDroppedAndTheNextOneRead)
{
    ServerSentEvents parser;
    const std::string big = "data: " + std::string(ServerSentEvents::kMaxEventBytes + 10, 'x') + "\n\n";
    // Nothing comes out even though the closing blank line has arrived.
    EXPECT_TRUE(parser.Feed(big).empty());
    const auto events = parser.Feed("data: ok\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "ok");
}
