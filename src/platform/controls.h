// The controls the forms are built from, on top of Qt's widgets.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace platform {

// A push button whose caption wraps at blanks onto centred lines instead of being clipped.
// An ampersand in the caption marks its access key, as with QPushButton.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A fixed-size label: shows its caption as plain text, wraps it at blanks and clips what does not
// fit; its background is opaque.
class Caption : public QLabel
{
    Q_OBJECT
public:
    Caption(const QString &caption, QWidget *parent);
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

} // namespace platform
