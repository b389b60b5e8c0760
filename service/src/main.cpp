#include "admin/AdminCommand.h"
#include "admin/ServeCommand.h"
#include "http/FrontOptions.h"
#include "store/Database.h"

#include <cstdio>

namespace {

const std::string kUsage
    = std::string("usage: tumbleshot-service serve [--listen HOST:PORT] [--db URL] [--secret-file FILE]"
                  " [--public-url URL] [--now ISO] [--analytics-days N]"
                  " [--access-token-seconds N] [--sample-more-games]\n")
    + FrontOptions::Usage()
    + "  sign-in: [--provider ID=ISSUER,CLIENT_ID,SECRET_FILE]... [--provider-signer ID=TEAM_ID,KEY_ID]\n"
      "         [--provider-ca-file FILE] [--provider-timeout SECONDS] [--local-accounts on|off]\n"
    + "       tumbleshot-service admin [--db URL] [--json] COMMAND ...\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(kUsage.c_str(), stderr);
        return 2;
    }
    try {
        Arguments rest({ words.begin() + 1, words.end() });
        if (words[0] == "serve")
            return ServeCommand::Run(std::move(rest));
        if (words[0] == "admin")
            return AdminCommand::Run(std::move(rest));
        throw UsageError("unknown command: " + words[0]);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tumbleshot-service: %s\n%s", e.what(), kUsage.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumbleshot-service: %s\n", e.what());
        return 1;
    }
}
