#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/tasks/FrameTask.h"

#include <memory>
#include <string>

// Starts HTTP requests and advances all of them together when the engine polls, once per frame.
// Main thread only; nothing blocks except Poll's optional wait.
class HttpClient {
public:
    // Replies are read up to this size; the rest is refused (HttpRequest::IsCutOff()). A request
    // read in chunks (HttpRequest::ReadChunks) has no limit.
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;

    // Only http:// and https:// addresses go out; any other address, an empty base address
    // ("/api/...") included, is done at once with a connection failure and touches no network.
    // A time-out of 0 lets the request wait for as long as it takes. "Accept: text/event-stream"
    // gives the request a connection of its own.
    static std::shared_ptr<HttpRequest> Send(
        HttpMethod method, const std::string& url, HttpHeaders headers, std::string body, long timeoutMilliseconds = 0);
    static std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, HttpHeaders headers);
    static std::shared_ptr<HttpRequest> Get(const std::string& url, HttpHeaders headers, long timeoutMilliseconds = 0);

    // What a frame task awaits: the request's completion, tested once per frame.
    static WaitUntil Completion(std::shared_ptr<HttpRequest> request);

    // Moves every transfer forward, completes the finished ones and keeps the reachability
    // answer fresh (Network). With a wait, first sleeps up to that many milliseconds of real
    // time for network activity (tests, idle loops). With a frame wait set, it then keeps
    // polling until every transfer has completed or has been waited for that long in total.
    static void Poll(int waitMilliseconds = 0);
    static bool HasActiveRequests();

    // Headless runs: a frame waits for replies (up to `milliseconds` per request over all
    // frames), so a run against a live service is the same frame for frame. 0 never waits.
    static void SetFrameWait(int milliseconds);

private:
    static size_t AppendBody(char* data, size_t size, size_t count, void* user);
    static void PerformTransfers(HttpClientState& client);
};
