/*
 * Queues the shape with its panel-faded alpha, skipping sprites that would show nothing.
 */
#include "platform/ui/UISprite.h"

#include "platform/ui/UIDrawList.h"

void UISprite::Draw(UIDrawList& list) const
{
    Color c = color();
    c.a = finalAlpha();
    if (c.a <= 0.001f || width() <= 0 || height() <= 0)
        return;
    list.AddShape(*this, c);
}
