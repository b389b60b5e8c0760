#pragma once

#include "platform/net/HttpRequest.h"

#include <memory>
#include <string>

// Starts HTTP requests and advances all of them together when the engine polls, once per frame.
// Main thread only; nothing blocks except Poll's optional wait.
class HttpClient {
public:
    // Only http:// and https:// addresses go out; any other address, an empty base address
    // ("/api/...") included, is done at once with a connection failure and touches no network.
    static std::shared_ptr<HttpRequest> Send(
        HttpMethod method, const std::string& url, HttpHeaders headers, std::string body);
    static std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, HttpHeaders headers);
    static std::shared_ptr<HttpRequest> Get(const std::string& url, HttpHeaders headers);

    // Moves every transfer forward and completes the finished ones. With a wait, first sleeps
    // up to that many milliseconds of real time for network activity (tests, idle loops).
    static void Poll(int waitMilliseconds = 0);
    static bool HasActiveRequests();
};
