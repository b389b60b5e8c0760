#pragma once

#include "admin/Arguments.h"
#include "http/FrontSettings.h"

// The front's options of `serve`, each removed from `args` as it is read.
class FrontOptions {
public:
    static FrontSettings Read(Arguments& args);
    // The options and their defaults, for the usage text.
    static const char* Usage();
};
