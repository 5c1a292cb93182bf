// The controls the forms are built from, on top of Qt's widgets.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace platform {

// Keeps a control's caption whole: the control's font stays the size it was given, or shrinks to
// the largest size at which the caption, laid out in its area, fits it. Fonts differ from machine
// to machine, and so do the pixels a line takes at each scale.
class CaptionFit
{
public:
    // To call when the control's font changes: a font set from outside is the size to start from.
    void fontChanged(const QWidget &control);
    // Gives the control the font in which text, laid out in area with the QPainter::drawText
    // flags, fits it.
    void fit(QWidget &control, QRect area, int flags, const QString &text);

private:
    QFont m_given;
    bool m_known = false;
    bool m_fitting = false;
    // The last caption fitted and the size found for it.
    struct Fitted
    {
        bool valid = false;
        QString text;
        QRect area;
        int flags = 0;
        QFont given;
        qreal size = 0;
    } m_last;
};

// A push button whose caption wraps at spaces onto centred lines instead of being clipped.
// An ampersand in the caption marks its access key, as with QPushButton. Space, Enter and keypad
// Enter press it while it has the focus; it is never a window's default button.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    CommandButton(const QString &caption, QWidget *parent);

    // Where the caption goes: inside the bevel, less the button's margin at each side.
    QRect captionArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CaptionFit m_fit;
};

// A fixed-size label: shows its caption as plain text and wraps it at spaces, in a smaller size of
// its font where the caption would not fit whole; its background is opaque.
class Label : public QLabel
{
    Q_OBJECT
public:
    Label(const QString &caption, QWidget *parent);

    // Makes the caption its window's result: the user can select it with the mouse and copy the
    // selection with the context menu's Copy, while the label still takes no keyboard focus.
    // Ctrl+C anywhere in the window copies the focused text box's selection, else the caption's,
    // else the selection another text box still shows, else the whole caption, as a calculator
    // copies its display.
    void setSelectableByMouse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void copySelection();
    // Copies for Ctrl+C pressed on target, or leaves the key to it; false when nothing is copied.
    bool copyForKey(QWidget *target);

    CaptionFit m_fit;
};

// A rounded-rectangle outline, transparent inside, that takes no events.
class RoundedOutline : public QWidget
{
    Q_OBJECT
public:
    RoundedOutline(const QColor &border, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};

// A multi-line text box whose caret stands out from the box's colours. Qt draws the caret by
// inverting the pixels under it, which leaves a mid-tone background (the hour box's blue)
// nearly unchanged.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

    // Where the caret is drawn, in the viewport's coordinates.
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Shows the caret at once and starts its blinking anew, as after every move.
    void restartCaret();
    void updateCaret();

    QBasicTimer m_blink;
    bool m_caretOn = false;
    QRect m_drawnCaret;
};

} // namespace platform
