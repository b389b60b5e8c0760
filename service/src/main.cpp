/*
 * Turns the command line into one run of the service or of an admin command, and its outcome into
 * an exit status. Help and version requests are answered first and return 0. Otherwise the first
 * word picks the command and the remaining words go to it as Arguments. Misuse returns 2 with the
 * usage text, and any other exception returns 1.
 */
#include "admin/AdminCommand.h"
#include "admin/HelpText.h"
#include "admin/ServeCommand.h"
#include "core/PasswordRedaction.h"
#include "store/Database.h"

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(HelpText::Usage(), stderr);
        return 2;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::printf("%s%s", HelpText::Service(), HelpText::Usage());
        return 0;
    }
    if (words[0] == "--version") {
        std::printf("tumbleshot-service %s\n", TUMBLESHOT_VERSION);
        return 0;
    }
    // Found anywhere after "serve", before the other words are interpreted, so help appears even
    // beside wrong options.
    if (words[0] == "serve" && std::find(words.begin() + 1, words.end(), "--help") != words.end()) {
        std::fputs(HelpText::Serve(), stdout);
        return 0;
    }
    // A message may quote the database address the operator gave, password and all.
    try {
        Arguments rest({ words.begin() + 1, words.end() });
        if (words[0] == "serve")
            return ServeCommand::Run(std::move(rest));
        if (words[0] == "admin")
            return AdminCommand::Run(std::move(rest));
        // Caught just below, so an unknown command is reported like any other misuse.
        throw UsageError("unknown command: " + words[0]);
    } catch (const UsageError& e) {
        std::fprintf(
            stderr, "tumbleshot-service: %s\n%s", PasswordRedaction::Apply(e.what()).c_str(), HelpText::Usage());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumbleshot-service: %s\n", PasswordRedaction::Apply(e.what()).c_str());
        return 1;
    }
}
