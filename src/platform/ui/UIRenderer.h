#pragma once

class Canvas;
class UIDrawList;

// Draws the UI's list on top of everything the cameras drew, in UI units.
class UIRenderer {
public:
    static void Draw(const UIDrawList& list, Canvas& canvas);
};
