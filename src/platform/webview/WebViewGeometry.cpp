/*
 * Scales each margin from drawable pixels to window coordinates and takes the results off the
 * parent's rectangle.
 */
#include "platform/webview/WebViewGeometry.h"

#include <algorithm>

WebViewGeometry WebViewGeometry::Of(const WebViewParent& parent, const WebViewMargins& margins)
{
    // Width 800 over a drawable of 1600 gives 0.5, so a margin of 101 becomes 50; a drawable width
    // of 0 leaves margins unscaled instead of dividing by zero.
    const double scaleX = parent.drawableWidth > 0 ? double(parent.width) / parent.drawableWidth : 1.0;
    const double scaleY = parent.drawableHeight > 0 ? double(parent.height) / parent.drawableHeight : 1.0;
    // Negative margins count as 0, so they cannot widen the view.
    const int left = int(std::max(0, margins.left) * scaleX);
    const int top = int(std::max(0, margins.top) * scaleY);
    const int right = int(std::max(0, margins.right) * scaleX);
    const int bottom = int(std::max(0, margins.bottom) * scaleY);
    // A view always keeps one pixel, so the helper never gets a size it refuses.
    return { parent.x + left, parent.y + top, std::max(1, parent.width - left - right),
        std::max(1, parent.height - top - bottom) };
}
