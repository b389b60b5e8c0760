#pragma once

#include "pages/PageShell.h"
#include "store/Store.h"

// The player's own page: the account's name, its e-mail only when the viewer is that player,
// the linked sign-in providers, the backed-up best score and when it was backed up.
class MyPage {
public:
    struct Content {
        std::string lang = "en";
        // Nothing when nobody is signed in.
        std::optional<Account> account;
        // The request proved it comes from this account's player.
        bool ownViewer = false;
        std::optional<BackupRecord> backup;
    };

    static PageShell::Page Build(const Content& content);
};
