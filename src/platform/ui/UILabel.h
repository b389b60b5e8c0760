#pragma once

#include "platform/render/Font.h"
#include "platform/ui/UIWidget.h"

#include <string>
#include <vector>

// Text in a font at `fontSize` UI units. With `maxWidth` above 0 the text breaks into lines at
// spaces (and anywhere inside a word too long for a line).
class UILabel : public UIWidget {
public:
    enum class Alignment { Left, Center, Right };

    explicit UILabel(GameObject& owner);

    const std::string& text() const { return _text; }
    void text(std::string value);
    const Font& font() const { return _font; }
    void font(Font value);
    // The scene's name for the label's font; the display face is called "JALNANOTF".
    const std::string& fontName() const { return _fontName; }
    void fontName(std::string value) { _fontName = std::move(value); }
    int fontSize() const { return _fontSize; }
    void fontSize(int value);
    Alignment alignment() const { return _alignment; }
    void alignment(Alignment value) { _alignment = value; }
    float maxWidth() const { return _maxWidth; }
    void maxWidth(float value);

    // Width (of the widest line) and height of the printed text, in UI units.
    Vector2 printedSize() const;
    // The text as it is printed, with the line breaks.
    const std::string& printedText() const;

    void Draw(UIDrawList& list) const override;

private:
    void Layout() const;

    std::string _text;
    Font _font;
    std::string _fontName;
    int _fontSize = 48;
    Alignment _alignment = Alignment::Center;
    float _maxWidth = 0;
    mutable bool _dirty = true;
    mutable std::string _printed;
    mutable Vector2 _printedSize;
};
