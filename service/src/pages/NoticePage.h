#pragma once

#include "pages/PageShell.h"
#include "store/Store.h"

// A notice of the service: its title and text, a link posting "open_url" when the notice has an
// http(s) link, and at the foot "do not show today" (posting "today_close") and close.
class NoticePage {
public:
    // `link` is the notice's link as the game receives it (absolute).
    static PageShell::Page Build(const std::string& lang, const NoticeRecord& notice, const std::string& link);
};
