/*
 * Sends HTTP requests through one shared libcurl multi handle, driven from the caller's thread.
 * Send checks the address, sets up an easy handle and adds it, but no byte moves until Poll runs
 * the transfers. While they run, libcurl hands received data to AppendBody, and PerformTransfers
 * then passes the result of a finished one to its request. The shared state counts and lists the
 * added transfers, and each transfer holds a reference to it, so the multi handle outlives the
 * easy handles in it.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Log.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/Network.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace {

// Made by the first request, so a game that never goes online never loads libcurl.
std::shared_ptr<HttpClientState>& SharedState()
{
    static std::shared_ptr<HttpClientState> state;
    return state;
}

const std::shared_ptr<HttpClientState>& StartedState()
{
    std::shared_ptr<HttpClientState>& state = SharedState();
    // When the library is missing the state stays empty, so Send fails the request and the next
    // one asks again.
    if (!state)
        if (const CurlLibrary* library = CurlLibrary::Get())
            state = std::make_shared<HttpClientState>(*library);
    return state;
}

bool HasWebScheme(const std::string& url)
{
    const auto startsWith = [&url](std::string_view prefix) {
        if (url.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

int& FrameWait()
{
    static int milliseconds = 0;
    return milliseconds;
}

bool AnyUnwaited(const HttpClientState& client)
{
    return std::any_of(client.inFlight.begin(), client.inFlight.end(),
        [](const HttpTransfer* transfer) { return transfer->waitedMilliseconds < FrameWait(); });
}

void AddWaited(HttpClientState& client, double milliseconds)
{
    for (HttpTransfer* transfer : client.inFlight)
        transfer->waitedMilliseconds += milliseconds;
}

} // namespace

HttpClientState::HttpClientState(const CurlLibrary& library)
    : curl(library)
{
    curl.global_init(CURL_GLOBAL_DEFAULT);
    multi = curl.multi_init();
    if (!multi)
        Log::Error("HttpClient / libcurl could not start: every request will fail");
}

HttpClientState::~HttpClientState()
{
    if (multi)
        curl.multi_cleanup(multi);
}

HttpTransfer::HttpTransfer(std::shared_ptr<HttpClientState> owner)
    : client(std::move(owner))
    , easy(client->curl.easy_init())
{
}

HttpTransfer::~HttpTransfer()
{
    // Erasing does nothing for a transfer that was never added. An added one must leave the multi
    // handle before its easy handle is cleaned up, and the header list goes last because libcurl
    // uses it without a copy.
    client->inFlight.erase(this);
    if (added) {
        client->curl.multi_remove_handle(client->multi, easy);
        --client->active;
    }
    if (easy)
        client->curl.easy_cleanup(easy);
    client->curl.slist_free_all(headers);
}

std::shared_ptr<HttpRequest> HttpClient::Send(
    HttpMethod method, const std::string& url, HttpHeaders headers, std::string body, long timeoutMilliseconds)
{
    auto request = std::make_shared<HttpRequest>(HttpRequest::Key {}, method, url);
    // An address such as "/scores" names no host, so it fails here before libcurl is loaded.
    if (url.empty() || url[0] == '/') {
        request->Fail("no service address");
        return request;
    }
    if (!HasWebScheme(url)) {
        request->Fail("only http and https addresses are served");
        return request;
    }
    const std::shared_ptr<HttpClientState>& client = StartedState();
    if (!client || !client->multi) {
        request->Fail("the HTTP client could not start");
        return request;
    }

    request->_transfer = std::make_unique<HttpTransfer>(client);
    HttpTransfer& transfer = *request->_transfer;
    if (!transfer.easy) {
        request->Fail("cannot create a transfer");
        return request;
    }
    CURL* easy = transfer.easy;
    const CurlLibrary& curl = client->curl;
    // libcurl does not copy the post data, so the body moves into the transfer, which lives as
    // long as the easy handle; the explicit size below lets it contain zero bytes.
    transfer.body = std::move(body);
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    // libcurl gets a raw pointer here and in CURLOPT_PRIVATE. The request owns the transfer, whose
    // destructor removes the handle, so dropping the last reference to the request ends the
    // transfer too.
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    if (timeoutMilliseconds > 0)
        curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (method == HttpMethod::Post) {
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
    } else {
        curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // An event stream keeps its connection for itself: it is neither taken from nor given back to
    // the pool, so a server that hands streams to their own handler sees it arrive fresh.
    for (const auto& [name, value] : headers)
        if (name == "Accept" && value == "text/event-stream") {
            curl.easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl.easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        }
    for (const auto& [name, value] : headers)
        transfer.headers = curl.slist_append(transfer.headers, (name + ": " + value).c_str());
    // Without this libcurl waits for a "100 Continue" that small servers never send.
    transfer.headers = curl.slist_append(transfer.headers, "Expect:");
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

    const CURLMcode added = curl.multi_add_handle(client->multi, easy);
    if (added != CURLM_OK) {
        request->Fail(curl.multi_strerror(added));
        return request;
    }
    // Set only after the add succeeded, so the destructor neither removes a handle the multi does
    // not hold nor lowers a count that was not raised.
    transfer.added = true;
    ++client->active;
    client->inFlight.insert(&transfer);
    return request;
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body, HttpHeaders headers)
{
    return Send(HttpMethod::Post, url, std::move(headers), std::move(body));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpHeaders headers, long timeoutMilliseconds)
{
    return Send(HttpMethod::Get, url, std::move(headers), std::string(), timeoutMilliseconds);
}

WaitUntil HttpClient::Completion(std::shared_ptr<HttpRequest> request)
{
    // The lambda owns a reference, so the request lives as long as the condition that asks about
    // it.
    return WaitUntil { [request = std::move(request)] { return request->IsDone(); } };
}

void HttpClient::SetFrameWait(int milliseconds) { FrameWait() = std::max(0, milliseconds); }

void HttpClient::Poll(int waitMilliseconds)
{
    Network::Refresh();
    const std::shared_ptr<HttpClientState>& state = SharedState();
    // Read through SharedState, not StartedState, so polling does not create the client; without
    // active transfers it returns at once, whatever wait was asked.
    if (!state || !state->multi || state->active == 0)
        return;
    HttpClientState& client = *state;
    if (waitMilliseconds > 0)
        client.curl.multi_poll(client.multi, nullptr, 0, waitMilliseconds, nullptr);
    PerformTransfers(client);
    using Clock = std::chrono::steady_clock;
    // The frame wait is a budget for each transfer, summed over polls: with 100 set, one already
    // at 40 is waited for about 60 ms more unless it ends first. Only the time inside multi_poll
    // is charged, in slices of about 10 ms at most.
    while (FrameWait() > 0 && client.active > 0 && AnyUnwaited(client)) {
        const auto before = Clock::now();
        client.curl.multi_poll(client.multi, nullptr, 0, 10, nullptr);
        AddWaited(client, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        PerformTransfers(client);
    }
    Network::Refresh();
}

// libcurl's write callback; `user` is the request. Refusing bytes ends the transfer.
size_t HttpClient::AppendBody(char* data, size_t size, size_t count, void* user)
{
    HttpRequest& request = *static_cast<HttpRequest*>(user);
    const size_t bytes = size * count;
    if (request._reader) {
        // An exception must not cross libcurl: the transfer ends as failed instead.
        try {
            request._reader(std::string_view(data, bytes));
            return bytes;
        } catch (const std::exception& e) {
            Log::Error(std::string("HttpClient / a chunk reader failed: ") + e.what());
            return 0;
        }
    }
    // The min keeps the subtraction from wrapping. If the cap were 100 with 90 stored, a chunk of
    // 25 would add 10 bytes, set cutOff and return 0, which makes libcurl fail the transfer; a
    // chunk of exactly 10 would still pass.
    const size_t room = kMaxReplyBytes - std::min(request._body.size(), kMaxReplyBytes);
    request._body.append(data, std::min(bytes, room));
    if (bytes <= room)
        return bytes;
    request._transfer->cutOff = true;
    return 0;
}

void HttpClient::PerformTransfers(HttpClientState& client)
{
    int running = 0;
    client.curl.multi_perform(client.multi, &running);
    int queued = 0;
    // Several transfers can end in one call, so the queue is read until it is empty.
    while (CURLMsg* message = client.curl.multi_info_read(client.multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpRequest* request = nullptr;
        client.curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        // Finishing frees the easy handle, so the message's fields are read first.
        const CURLcode code = message->data.result;
        if (request)
            request->Finish(code);
    }
}

bool HttpClient::HasActiveRequests() { return SharedState() && SharedState()->active > 0; }
