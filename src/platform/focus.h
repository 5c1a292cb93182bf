// Where the keyboard is, shown plainly whatever the colour scheme: focus indicators and button
// boundaries, in colours taken from the window's own, and the arithmetic that picks them.
#pragma once

#include <QColor>
#include <QRect>

#include <initializer_list>

class QPainter;

namespace platform {

// Relative luminance and contrast ratio as WCAG defines them: 1 (none) to 21 (black on white).
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);

// The text colour or its opposite, whichever stands out more from every colour it will touch;
// where neither reaches 4.5:1 against all of them, black or white if that stands out more.
QColor standingOut(const QColor &text, std::initializer_list<QColor> against);

// Fills a ring one pixel wide just inside rect.
void fillRing(QPainter *painter, QRect rect, const QColor &colour);

// Puts a style over the platform's own for the whole program: focus indicators and button
// boundaries drawn in colours that stand out from the colours next to them, which the forms'
// own backgrounds may match (a button's usual ring is the highlight colour, the name form's
// background); a text box whose own colour does not stand out from the window's gets a boundary
// as a button has. As the platform's style does, a button shows its focus only once a key has
// been pressed in its window (or its window opened on a key), a text box whenever it has the
// focus.
void useVisibleFocusStyle();

} // namespace platform
