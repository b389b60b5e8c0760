#pragma once

#include "platform/webview/WebView.h"

#include <functional>
#include <memory>
#include <string>

// Where the game's views come from, chosen once per run by the platform: a helper process over
// the game window, or the headless stand-in.
class WebViewFactory {
public:
    using Maker = std::function<std::unique_ptr<WebView>(const std::string& name)>;

    // A new view named `name` (the window's title); a StandInWebView while no maker is set.
    static std::unique_ptr<WebView> Create(const std::string& name);
    // An empty maker goes back to the stand-in.
    static void Use(Maker maker);
};
