#include "admin/AdminCommand.h"
#include "admin/ServeCommand.h"
#include "store/Database.h"

#include <cstdio>

namespace {

const char* const kUsage = "usage: tumbleshot-service serve [--listen HOST:PORT] [--db URL] [--secret-file FILE]"
                           " [--public-url URL] [--now ISO] [--analytics-days N]"
                           " [--access-token-seconds N] [--sample-more-games]\n"
                           "       tumbleshot-service admin [--db URL] [--json] COMMAND ...\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(kUsage, stderr);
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
        std::fprintf(stderr, "tumbleshot-service: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumbleshot-service: %s\n", e.what());
        return 1;
    }
}
