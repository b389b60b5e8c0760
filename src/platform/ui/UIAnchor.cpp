/*
 * Places the object from the root's current screen size, keeping its z, and leaves it alone while
 * there is no root.
 */
#include "platform/ui/UIAnchor.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIRoot.h"

void UIAnchor::Apply()
{
    const UIRoot* root = UIRoot::Instance();
    if (!root)
        return;
    const Vector2 half = root->screenSizeInUnits() * 0.5f;
    const float z = transform().localPosition().z;
    transform().localPosition({ side.x * half.x + offset.x, side.y * half.y + offset.y, z });
}
