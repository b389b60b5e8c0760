/*
 * Collects the widgets to draw as flat items and sorts them. SetContext stores the clip and panel
 * state, and each Add method copies it into its item through Begin, so the context must be set
 * before the widget is added. Text and picture items point at the label and texture instead of
 * copying them, so both must outlive the use of the items.
 */
#include "platform/ui/UIDrawList.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITexture.h"

#include <algorithm>

void UIDrawList::SetContext(const UIWidget&, bool clipped, UIPanel::ClipRegion clip, int panelDepth, int order)
{
    _clipped = clipped;
    _clip = clip;
    _panelDepth = panelDepth;
    _order = order;
}

UIDrawList::Item UIDrawList::Begin(const UIWidget& widget, Color color) const
{
    Item item;
    item.matrix = widget.transform().WorldMatrix();
    item.width = widget.width();
    item.height = widget.height();
    item.color = color;
    item.clipped = _clipped;
    item.clip = _clip;
    item.panelDepth = _panelDepth;
    item.widgetDepth = widget.depth();
    item.order = _order;
    return item;
}

void UIDrawList::AddShape(const UISprite& sprite, Color color)
{
    Item item = Begin(sprite, color);
    item.kind = Item::Kind::Shape;
    item.shape = sprite.shape();
    item.cornerRadius = sprite.cornerRadius();
    item.lineWidth = sprite.lineWidth();
    _items.push_back(item);
}

void UIDrawList::AddText(const UILabel& label, Color color)
{
    Item item = Begin(label, color);
    item.kind = Item::Kind::Text;
    item.label = &label;
    _items.push_back(item);
}

void UIDrawList::AddTexture(const UITexture& widget, Color color)
{
    Item item = Begin(widget, color);
    item.kind = Item::Kind::Picture;
    item.texture = widget.mainTexture().get();
    _items.push_back(item);
}

void UIDrawList::Sort()
{
    // Panel depth outranks widget depth: a widget of depth 50 in panel 1 comes before one of depth
    // 0 in panel 2. Items equal in all three keys keep the order they were added in.
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.panelDepth != b.panelDepth)
            return a.panelDepth < b.panelDepth;
        if (a.widgetDepth != b.widgetDepth)
            return a.widgetDepth < b.widgetDepth;
        return a.order < b.order;
    });
}
