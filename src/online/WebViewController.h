#pragma once

#include "platform/scene/Component.h"

// The embedded web views. This platform has none: the controller exists so that the popup
// manager can ask it, and it never has a view open.
class WebViewController : public Component {
public:
    explicit WebViewController(GameObject& owner);
    ~WebViewController() override;

    static WebViewController* instance;

    // Closes every open web view (there are none here).
    static void ClearWebView();
    // The open notice web view; never set on this platform.
    Component* noticeWebView = nullptr;
};
