// Places, colours and fonts as the forms' designs give them.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>

class QWidget;

namespace platform {

// Twips (1/1440 inch) to logical pixels: 15 twips to a pixel at 96 dots per inch.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}

// A design-time rectangle given in twips, in logical pixels.
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Places a control by its design-time left, top, width and height in twips; its size stays fixed.
void placeTwips(QWidget *control, int left, int top, int width, int height);

// A colour written as &H00BBGGRR&; &H80000000& plus an index names a system colour, of which the
// forms use &H8000000D&, the colour of highlighted items.
QColor oleColor(std::uint32_t value);
inline constexpr std::uint32_t systemHighlight = 0x8000000Du;

// Paints a form's or a label's own background and text in the given colours; the controls on a
// form keep their system colours.
void setColours(QWidget *widget, const QColor &background, const QColor &text);
// The colours of a text box's editing area and its text.
void setTextBoxColours(QWidget *textBox, const QColor &background, const QColor &text);

// A font by family and point size; the toolkit substitutes a font the machine lacks.
QFont namedFont(const QString &family, double pointSize, bool bold = false);

// The forms' default font: a compact 8-point sans serif in which every button caption fits its
// button in at most two lines.
QFont formFont();

} // namespace platform
