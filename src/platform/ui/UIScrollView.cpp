/*
 * Shifts the content from its home position by an offset that Apply() clamps after each change.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIPanel.h"

#include <algorithm>

void UIScrollView::SetContent(GameObject* content, float contentHeight)
{
    _content = content;
    _contentHeight = contentHeight;
    if (_content)
        _contentHome = _content->transform().localPosition();
    ResetPosition();
}

void UIScrollView::Scroll(float deltaY)
{
    _offset += deltaY;
    Apply();
}

void UIScrollView::ResetPosition()
{
    _offset = 0;
    Apply();
}

void UIScrollView::Apply()
{
    const UIPanel* panel = gameObject().GetComponent<UIPanel>();
    const float visible = panel ? panel->baseClipRegion().height : 0;
    // Content 500 high in a panel of 300 scrolls 0..200; content that fits stays at 0. Without a
    // panel the limit is the whole content height.
    _offset = std::clamp(_offset, 0.0f, std::max(0.0f, _contentHeight - visible));
    if (_content)
        _content->transform().localPosition({ _contentHome.x, _contentHome.y + _offset, _contentHome.z });
}
