/*
 * Gathers the active children, sorts them if asked, and writes each one's local x and y from its
 * index, keeping z.
 */
#include "platform/ui/UITable.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

void UITable::Reposition()
{
    int index = 0;
    const float stepX = cellSize.x + padding.x;
    const float stepY = cellSize.y + padding.y;
    int usedColumns = 0;
    _placed.clear();
    for (const auto& child : gameObject().children())
        if (child->activeSelf())
            _placed.push_back(child.get());
    // The stable sort keeps children with equal names in scene order.
    if (sortByName)
        std::stable_sort(_placed.begin(), _placed.end(),
            [](const GameObject* a, const GameObject* b) { return a->name() < b->name(); });
    for (GameObject* child : _placed) {
        const int column = columns > 0 ? index % columns : index;
        const int row = columns > 0 ? index / columns : 0;
        usedColumns = std::max(usedColumns, column + 1);
        const Vector3 p = child->transform().localPosition();
        child->transform().localPosition({ column * stepX, -row * stepY, p.z });
        ++index;
    }
    // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows. The padding after the last
    // cell is not counted, so 3 cells of 100 with padding 10 measure 320.
    const int rows = index == 0 ? 0 : (columns > 0 ? (index + columns - 1) / columns : 1);
    _contentSize = { usedColumns * stepX - (usedColumns ? padding.x : 0), rows * stepY - (rows ? padding.y : 0) };
}
