/*
 * Holds the outcome of one exchange and moves it from in progress to one final result. Fail and
 * Finish both free the transfer at the end, while the body, status and error text stay in the
 * request.
 */
#include "platform/net/HttpRequest.h"

#include "platform/net/HttpTransfer.h"

HttpRequest::HttpRequest(Key, HttpMethod method, std::string url)
    : _method(method)
    , _url(std::move(url))
{
}

// Defined here because destroying the unique_ptr needs the complete HttpTransfer type, which the
// header only declares.
HttpRequest::~HttpRequest() = default;

void HttpRequest::Release()
{
    if (!IsDone())
        Fail("request released");
    _transfer.reset();
}

void HttpRequest::Fail(std::string error)
{
    _result = HttpResult::ConnectionError;
    _error = std::move(error);
    _transfer.reset();
}

void HttpRequest::Finish(int curlCode)
{
    const auto code = static_cast<CURLcode>(curlCode);
    const CurlLibrary& curl = _transfer->client->curl;
    curl.easy_getinfo(_transfer->easy, CURLINFO_RESPONSE_CODE, &_statusCode);
    // A refused remainder ends the transfer with a write error, but the reply itself came.
    _cutOff = _transfer->cutOff;
    if (code != CURLE_OK && !(_cutOff && code == CURLE_WRITE_ERROR)) {
        // The text is copied because Fail destroys the transfer that holds `errorText`. An empty
        // buffer falls back to libcurl's general text for the code.
        const std::string detail = _transfer->errorText[0] ? _transfer->errorText : curl.easy_strerror(code);
        _statusCode = 0;
        Fail(detail);
        return;
    }
    if (_statusCode >= 400) {
        _result = HttpResult::ProtocolError;
        _error = "HTTP " + std::to_string(_statusCode);
    } else {
        _result = HttpResult::Success;
    }
    _transfer.reset();
}
