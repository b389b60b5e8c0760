#pragma once

#include "admin/Arguments.h"
#include "federation/Federation.h"

// The sign-in options of `serve`, each removed from `args` as it is read:
//   --provider ID=ISSUER,CLIENT_ID,SECRET_FILE   (repeatable)
//   --provider-signer ID=TEAM_ID,KEY_ID          (the provider's secret file is an ES256 key; Apple)
//   --provider-ca-file FILE   --provider-timeout SECONDS   --local-accounts on|off
class ProviderOptions {
public:
    static Federation::Settings Read(Arguments& args);
};
