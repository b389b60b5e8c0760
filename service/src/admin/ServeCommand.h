#pragma once

#include "admin/Arguments.h"

// `serve`: opens the store, binds, prints "listening http://HOST:PORT" and serves until SIGTERM or SIGINT.
class ServeCommand {
public:
    static int Run(Arguments args);
};
