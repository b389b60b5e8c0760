#pragma once

// The texts of --help: every command and option of the program.
class HelpText {
public:
    // Both commands in short, for `tumbleshot-service` alone and after a usage error.
    static const char* Usage();
    static const char* Service();
    static const char* Serve();
    static const char* Admin();
};
