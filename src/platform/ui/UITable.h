#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <vector>

// Lays the active children out in a grid: left to right, then top to bottom, each cell
// `cellSize` UI units plus `padding`. `columns` 0 means one row. With `sortByName` the children
// take their places in the order of their names instead of the scene's.
class UITable : public Component {
public:
    explicit UITable(GameObject& owner)
        : Component(owner)
    {
    }

    int columns = 1;
    Vector2 cellSize { 100, 100 };
    Vector2 padding;
    bool sortByName = false;

    void Reposition();
    // Extent of the laid-out cells.
    Vector2 contentSize() const { return _contentSize; }

private:
    Vector2 _contentSize;
    std::vector<GameObject*> _placed; // reused by Reposition
};
