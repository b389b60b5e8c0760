#pragma once

#include "admin/Arguments.h"
#include "http/FrontSettings.h"

// The front's options of `serve`, each removed from `args` as it is read.
class FrontOptions {
public:
    static FrontSettings Read(Arguments& args);
};
