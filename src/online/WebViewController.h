#pragma once

#include "online/Notice_Response.h"
#include "platform/scene/Component.h"

#include <optional>
#include <vector>

// The embedded web views. This platform has none yet: the controller keeps the notices handed
// to it, still to show, and never has a view open.
class WebViewController : public Component {
public:
    explicit WebViewController(GameObject& owner);
    ~WebViewController() override;

    static WebViewController* instance;

    // Closes every open web view (there are none here).
    static void ClearWebView();
    // Shows the first notice of noticeList; an empty list ends the notice sequence (null).
    void ShowNoticeWebView();

    // The open notice web view; never set on this platform.
    Component* noticeWebView = nullptr;
    // The notices still to show, the one shown first; null when there are none.
    std::optional<std::vector<Notice_Response_Item>> noticeList;
};
