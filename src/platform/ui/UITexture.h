#pragma once

#include "platform/ui/UIWidget.h"

#include <memory>

class Texture;

// A picture stretched over the widget's rectangle, tinted by its colour. Draws nothing without one.
class UITexture : public UIWidget {
public:
    explicit UITexture(GameObject& owner)
        : UIWidget(owner)
    {
    }

    const std::shared_ptr<Texture>& mainTexture() const { return _texture; }
    void mainTexture(std::shared_ptr<Texture> value) { _texture = std::move(value); }
    // The widget takes the picture's own size in pixels as UI units.
    void MakePixelPerfect();

    void Draw(UIDrawList& list) const override;

private:
    std::shared_ptr<Texture> _texture;
};
