#pragma once

#include "platform/net/CurlLibrary.h"

#include <memory>
#include <set>
#include <string>

// The libcurl side of the net folder; included by its sources only.

// One multi handle for the whole game. Kept alive by every transfer so that a request released
// after the client's static state is gone still finds its multi handle.
struct HttpClientState {
    explicit HttpClientState(const CurlLibrary& library);
    ~HttpClientState();
    HttpClientState(const HttpClientState&) = delete;
    HttpClientState& operator=(const HttpClientState&) = delete;

    const CurlLibrary& curl;
    CURLM* multi = nullptr;
    int active = 0;
    // The transfers in flight, for the headless frame's wait.
    std::set<HttpTransfer*> inFlight;
};

// The easy handle of one request while its transfer is in flight, with the buffers libcurl reads.
struct HttpTransfer {
    explicit HttpTransfer(std::shared_ptr<HttpClientState> owner);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    std::shared_ptr<HttpClientState> client;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char errorText[CURL_ERROR_SIZE] {};
    bool added = false;
    // The reply reached HttpClient::kMaxReplyBytes and the rest was refused.
    bool cutOff = false;
    // Real milliseconds that headless frames have already waited for this transfer.
    double waitedMilliseconds = 0;
};
