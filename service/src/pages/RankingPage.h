#pragma once

#include "core/ServiceClock.h"
#include "pages/PageShell.h"
#include "store/Store.h"

#include <vector>

// The week's ranking: rank, name and best turn, the player's own row marked (class "me"), when
// the week ends, and a sign-in button (posting "clicklogin") when nobody is signed in.
class RankingPage {
public:
    static constexpr size_t kShownRows = 100;

    // `userId` is empty when nobody is signed in.
    static PageShell::Page Build(const std::string& lang, const std::vector<RankRow>& rows, const std::string& userId,
        ServiceClock::TimePoint now);
};
