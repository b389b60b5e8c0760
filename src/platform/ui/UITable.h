#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

// Lays the active children out in a grid: left to right, then top to bottom, each cell
// `cellSize` UI units plus `padding`. `columns` 0 means one row.
class UITable : public Component {
public:
    explicit UITable(GameObject& owner)
        : Component(owner)
    {
    }

    int columns = 1;
    Vector2 cellSize { 100, 100 };
    Vector2 padding;

    void Reposition();
    // Extent of the laid-out cells.
    Vector2 contentSize() const { return _contentSize; }

private:
    Vector2 _contentSize;
};
