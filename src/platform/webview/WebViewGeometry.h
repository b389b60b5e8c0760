#pragma once

#include "platform/webview/WebView.h"

// Where a view goes on the X screen: the parent window less the margins, converted from
// drawable pixels to window coordinates.
struct WebViewGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static WebViewGeometry Of(const WebViewParent& parent, const WebViewMargins& margins);
    bool operator==(const WebViewGeometry&) const = default;
};
