/*
 * Breaks a label's text into lines and measures the result on demand. Setters that affect the
 * layout only mark it dirty, and the next printedSize or printedText call makes Layout rebuild the
 * cached text and size. Draw queues the label itself, without laying it out first.
 */
#include "platform/ui/UILabel.h"

#include "platform/ui/UIDrawList.h"

#include <algorithm>

namespace {

// Byte length of the UTF-8 sequence starting with `lead`.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    // A stray continuation byte or invalid lead counts as one byte, so a walk over broken text
    // still advances.
    return 1;
}

} // namespace

UILabel::UILabel(GameObject& owner)
    : UIWidget(owner)
    , _font(Font::English())
{
}

void UILabel::text(std::string value)
{
    // Setting the same text again keeps the cached layout, so repeating it every frame causes no
    // new measuring.
    if (value == _text)
        return;
    _text = std::move(value);
    _dirty = true;
}

void UILabel::font(Font value)
{
    _font = std::move(value);
    _dirty = true;
}

void UILabel::fontSize(int value)
{
    _fontSize = value;
    _dirty = true;
}

void UILabel::maxWidth(float value)
{
    _maxWidth = value;
    _dirty = true;
}

void UILabel::Layout() const
{
    if (!_dirty)
        return;
    _dirty = false;
    const float size = static_cast<float>(_fontSize);
    _printed.clear();
    if (_maxWidth <= 0) {
        _printed = _text;
    } else {
        // Greedy breaking: words up to the width, then characters for a word that alone is too wide.
        std::string line;
        auto flush = [&] {
            if (!_printed.empty())
                _printed += '\n';
            _printed += line;
            line.clear();
        };
        std::size_t i = 0;
        while (i < _text.size()) {
            if (_text[i] == '\n') {
                flush();
                ++i;
                continue;
            }
            std::size_t end = i;
            // A truncated sequence at the end can carry `end` past the text; substr clamps the
            // length and the outer loop then stops.
            while (end < _text.size() && _text[end] != ' ' && _text[end] != '\n')
                end += SequenceLength(static_cast<unsigned char>(_text[end]));
            const std::string word = _text.substr(i, end - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The first word of a line is accepted even when too wide, since moving it to a new
            // line would not help; the loop below cuts it.
            if (_font.MeasureWidth(candidate, size) <= _maxWidth || line.empty()) {
                line = candidate;
            } else {
                flush();
                line = word;
            }
            // With room for three characters, "abcdefgh" prints "abc" and "def" and leaves "gh" on
            // the open line, where the next word may still join it.
            while (_font.MeasureWidth(line, size) > _maxWidth && line.size() > 1) {
                std::size_t cut = 0, next = 0;
                while (next < line.size()) {
                    const std::size_t len = SequenceLength(static_cast<unsigned char>(line[next]));
                    // The check on `next` lets at least one character through, so a width narrower
                    // than a single glyph cannot stall the loop.
                    if (_font.MeasureWidth(line.substr(0, next + len), size) > _maxWidth && next > 0)
                        break;
                    next += len;
                    cut = next;
                }
                // A single multibyte character that is too wide ends up here: it cannot be cut, so
                // it stays whole on the line.
                if (cut == 0 || cut >= line.size())
                    break;
                const std::string rest = line.substr(cut);
                line.resize(cut);
                flush();
                line = rest;
            }
            i = end;
            if (i < _text.size() && _text[i] == ' ')
                ++i;
        }
        if (!line.empty() || _printed.empty())
            flush();
    }
    // Two breaks make three lines. The count is 1 even for empty text, which is why its height is
    // set to 0 separately.
    const int lines = 1 + static_cast<int>(std::count(_printed.begin(), _printed.end(), '\n'));
    _printedSize = { _font.MeasureWidth(_printed, size), _printed.empty() ? 0 : _font.LineHeight(size) * lines };
}

Vector2 UILabel::printedSize() const
{
    Layout();
    return _printedSize;
}

const std::string& UILabel::printedText() const
{
    Layout();
    return _printed;
}

void UILabel::Draw(UIDrawList& list) const
{
    Color c = color();
    c.a = finalAlpha();
    if (c.a <= 0.001f || _text.empty())
        return;
    list.AddText(*this, c);
}
