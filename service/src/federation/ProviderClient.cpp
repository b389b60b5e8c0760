/*
 * Fetches a URL or posts a form through libcurl and turns the outcome into a Reply. Both public
 * calls end in Perform, which checks the URL, sets up one handle for one transfer and frees it
 * afterwards. During the transfer OnBody and OnHeader fill a Collected on Perform's stack, and its
 * contents reach the Reply only when libcurl reports success. No handle is kept between calls.
 */
#include "federation/ProviderClient.h"

#include <curl/curl.h>
#include <mutex>
#include <regex>

namespace {

constexpr size_t kReplyLimit = 1024 * 1024;

struct Collected {
    std::string body;
    long maxAge = -1;
    bool tooLarge = false;
};

// libcurl calls this for each piece of the body. The size is checked before the append, so a body
// of exactly 1 MiB passes; returning 0 instead of the byte count makes libcurl abort the transfer,
// and tooLarge lets Perform name the cause.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* collected = static_cast<Collected*>(user);
    const size_t bytes = size * count;
    if (collected->body.size() + bytes > kReplyLimit) {
        collected->tooLarge = true;
        return 0;
    }
    collected->body.append(data, bytes);
    return bytes;
}

// Runs once per header line. A line with no-store or no-cache sets 0 even if it also has max-age:
// "no-cache, max-age=600" gives 0, "max-age=600" gives 600. At most nine digits are taken, so
// std::stol cannot overflow.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    static const std::regex maxAge(R"re(^cache-control\s*:.*\bmax-age\s*=\s*"?([0-9]{1,9}))re", std::regex::icase);
    static const std::regex noStore(R"(^cache-control\s*:.*\b(no-store|no-cache)\b)", std::regex::icase);
    auto* collected = static_cast<Collected*>(user);
    const std::string line(data, size * count);
    std::smatch m;
    if (std::regex_search(line, noStore))
        collected->maxAge = 0;
    else if (std::regex_search(line, m, maxAge))
        collected->maxAge = std::stol(m[1]);
    return size * count;
}

void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

ProviderClient::ProviderClient(std::string caFile, double timeoutSeconds)
    : _caFile(std::move(caFile))
    , _timeoutSeconds(timeoutSeconds)
{
    InitOnce();
}

bool ProviderClient::IsAllowedUrl(const std::string& url)
{
    // regex_match must cover the whole string, so over http a host that merely begins with
    // localhost is refused, and so is a URL with white space in it.
    static const std::regex https(R"(https://[^/?#\s]+(/[^\s]*)?)", std::regex::icase);
    static const std::regex loopback(
        R"(http://(127\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}|localhost|\[::1\])(:[0-9]{1,5})?(/[^\s]*)?)",
        std::regex::icase);
    return std::regex_match(url, https) || std::regex_match(url, loopback);
}

std::string ProviderClient::FormEncode(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out;
    for (const auto& [name, value] : fields) {
        // The fields (a, "1 2") and (b, "&") become a=1%202&b=%26; the & after the last value is
        // popped below.
        for (const std::string* part : { &name, &value }) {
            char* escaped = curl_easy_escape(nullptr, part->data(), static_cast<int>(part->size()));
            out += escaped ? escaped : "";
            curl_free(escaped);
            out += part == &name ? "=" : "&";
        }
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

ProviderClient::Reply ProviderClient::Get(const std::string& url) const { return Perform(url, nullptr); }

ProviderClient::Reply ProviderClient::PostForm(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) const
{
    const std::string form = FormEncode(fields);
    return Perform(url, &form);
}

ProviderClient::Reply ProviderClient::Perform(const std::string& url, const std::string* form) const
{
    Reply reply;
    if (!IsAllowedUrl(url)) {
        reply.error = "only https (or http on loopback) is allowed";
        return reply;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "libcurl could not start";
        return reply;
    }
    Collected collected;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    const auto timeout = static_cast<long>(_timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsAllowedUrl saw only this URL; a followed redirect could lead to one it would refuse.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, _caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected);
    if (form) {
        // libcurl does not copy these bytes; PostForm's local string outlives the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        reply.error = collected.tooLarge ? "the reply is too large" : curl_easy_strerror(code);
        return reply;
    }
    reply.status = static_cast<int>(status);
    reply.body = std::move(collected.body);
    reply.maxAge = collected.maxAge;
    return reply;
}
