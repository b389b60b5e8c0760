#pragma once

#include <string>
#include <utility>
#include <vector>

// HTTPS requests to identity providers over libcurl: certificates checked (against `caFile` when
// set, else the system's), no redirects followed, bounded in time and size. Plain http is taken
// only for a provider on this machine's loopback, as tests run one.
class ProviderClient {
public:
    struct Reply {
        // 0 when no answer came (refused, timed out, certificate rejected, too large).
        int status = 0;
        std::string body;
        // Seconds of Cache-Control max-age; -1 when the reply names none.
        long maxAge = -1;
        std::string error;
    };

    ProviderClient(std::string caFile, double timeoutSeconds);

    Reply Get(const std::string& url) const;
    Reply PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) const;

    // https, or http to 127.0.0.0/8, localhost or [::1].
    static bool IsAllowedUrl(const std::string& url);
    static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    Reply Perform(const std::string& url, const std::string* form) const;

    std::string _caFile;
    double _timeoutSeconds;
};
