#include "platform/focus.h"

#include "platform/controls.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The contrast a colour reaches against the weakest of the colours around it.
double weakestContrast(const QColor &colour, std::initializer_list<QColor> against)
{
    double weakest = 21;
    for (const QColor &other : against)
        weakest = std::min(weakest, contrastRatio(colour, other));
    return weakest;
}

} // namespace

void fillRing(QPainter *painter, QRect rect, const QColor &colour)
{
    // Filled strips cover whole pixels at every scale factor, where a pen's line would fall
    // between pixels at the right and bottom sides.
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), colour);
    painter->fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), colour);
}

namespace {

// Rings one pixel wide, from the outside in. Where no one colour stands out from both sides,
// the outer ring stands out from the outside and the inner ones from the inside.
void drawRings(QPainter *painter, QRect rect, int rings, const QColor &text, const QColor &outside,
    const QColor &inside)
{
    const QColor both = standingOut(text, { outside, inside });
    const bool oneColour = rings < 2 || weakestContrast(both, { outside, inside }) >= 3;
    for (int i = 0; i < rings; ++i) {
        QColor colour = both;
        if (!oneColour)
            colour = i == 0 ? standingOut(text, { outside }) : standingOut(text, { inside });
        fillRing(painter, rect.adjusted(i, i, -i, -i), colour);
    }
}

bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// A copy of the option as the platform's style would get it without the focus.
template<class Option> Option withoutFocus(const QStyleOption *option)
{
    Option plain;
    if (const auto *typed = qstyleoption_cast<const Option *>(option))
        plain = *typed;
    else
        plain.QStyleOption::operator=(*option);
    plain.state &= ~QStyle::State_HasFocus;
    return plain;
}

class VisibleFocusStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // Watches the program's input (the style sees it through an event filter on the
    // application): a window that opens on a key shows its focus at once. Qt shows a window's
    // focus only after a key pressed in that window, so a window reached by Return on a message
    // would show none on its button.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_lastInputWasKey = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            m_lastInputWasKey = false;
            break;
        case QEvent::Show:
            // Showing a window clears the attribute first; the show event comes after that.
            if (m_lastInputWasKey && watched->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(watched);
                const Qt::WindowType type = widget->windowType();
                if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                    widget->setAttribute(Qt::WA_KeyboardFocusChange);
            }
            break;
        default:
            break;
        }
        return QProxyStyle::eventFilter(watched, event);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        switch (element) {
        case PE_FrameFocusRect:
            // Only once a key has been pressed in the window, as the platform's style does.
            if (option->state & State_KeyboardFocusChange)
                drawFocusRect(option, painter, widget);
            return;
        case PE_PanelButtonCommand: {
            // The bevel as it is without the focus and as a button that is not the default: the
            // focus shows as the ring inside, the default as a double boundary.
            const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            auto plain = withoutFocus<QStyleOptionButton>(option);
            plain.features &= ~QStyleOptionButton::DefaultButton;
            QProxyStyle::drawPrimitive(element, &plain, painter, widget);
            drawButtonBoundary(
                option, painter, button && (button->features & QStyleOptionButton::DefaultButton));
            return;
        }
        case PE_FrameLineEdit: {
            // The frame as it is without the focus, then the rings over it, or the boundary.
            const auto plain = withoutFocus<QStyleOptionFrame>(option);
            QProxyStyle::drawPrimitive(element, &plain, painter, widget);
            if (option->state & State_HasFocus)
                drawRings(painter, option->rect, 2, option->palette.color(QPalette::Text),
                    option->palette.color(QPalette::Window), option->palette.color(QPalette::Base));
            else
                drawTextBoxBoundary(option, painter);
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus)) {
            // The platform's style may show a dialog button's focus only in the bevel, which is
            // drawn here as without the focus: the ring inside it shows it.
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
        if (element == CE_ShapedFrame && !(option->state & State_HasFocus) && isTextBox(widget))
            drawTextBoxBoundary(option, painter);
        // A multi-line text box's frame, which the platform's style leaves as it is with the focus.
        if (element == CE_ShapedFrame && (option->state & State_HasFocus) && isTextBox(widget)) {
            const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            const int rings = frame ? std::max(frame->lineWidth, 1) : 1;
            const QColor outside = option->palette.color(QPalette::Window);
            // A TextBox draws the inner ring itself, inside its frame: this one has only the
            // window to stand out from.
            const QColor inside = qobject_cast<const TextBox *>(widget)
                ? outside
                : option->palette.color(QPalette::Base);
            drawRings(painter, option->rect, rings, option->palette.color(QPalette::Text), outside,
                inside);
        }
    }

private:
    bool m_lastInputWasKey = false;

    static void drawFocusRect(const QStyleOption *option, QPainter *painter, const QWidget *widget)
    {
        // On a button the ring lies on its face; elsewhere on the window.
        const bool onButton = qobject_cast<const QPushButton *>(widget) != nullptr;
        const QPalette &palette = option->palette;
        const QColor ground = palette.color(onButton ? QPalette::Button : QPalette::Window);
        const QColor text = palette.color(onButton ? QPalette::ButtonText : QPalette::WindowText);
        drawRings(painter, option->rect, 1, text, ground, ground);
    }

    // A default button, which Enter presses wherever the focus is, has a double boundary.
    static void drawButtonBoundary(const QStyleOption *option, QPainter *painter, bool isDefault)
    {
        const QPalette &palette = option->palette;
        const QColor colour
            = standingOut(palette.color(QPalette::ButtonText), { palette.color(QPalette::Window) });
        drawBoundary(painter, option->rect, colour);
        if (isDefault)
            fillRing(painter, option->rect.adjusted(1, 1, -1, -1), colour);
    }

    // A text box whose own colour does not stand out from the window's is bounded as a button
    // is; where it does, as the name form's white box on its blue, it is left as it is.
    static void drawTextBoxBoundary(const QStyleOption *option, QPainter *painter)
    {
        const QPalette &palette = option->palette;
        const QColor window = palette.color(QPalette::Window);
        if (contrastRatio(palette.color(QPalette::Base), window) >= 3)
            return;
        drawBoundary(painter, option->rect, standingOut(palette.color(QPalette::Text), { window }));
    }

    static void drawBoundary(QPainter *painter, QRect r, const QColor &colour)
    {
        // Over the platform's own outline, rounded as its corners are, with the straight sides
        // filled on whole pixels: an antialiased line blurs at fractional scale factors.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(colour, 1));
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
        painter->restore();
        painter->fillRect(QRect(r.left() + 2, r.top(), r.width() - 4, 1), colour);
        painter->fillRect(QRect(r.left() + 2, r.bottom(), r.width() - 4, 1), colour);
        painter->fillRect(QRect(r.left(), r.top() + 2, 1, r.height() - 4), colour);
        painter->fillRect(QRect(r.right(), r.top() + 2, 1, r.height() - 4), colour);
    }
};

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor standingOut(const QColor &text, std::initializer_list<QColor> against)
{
    const QColor rgb = text.toRgb();
    const QColor opposite(255 - rgb.red(), 255 - rgb.green(), 255 - rgb.blue());
    QColor best
        = weakestContrast(rgb, against) >= weakestContrast(opposite, against) ? rgb : opposite;
    if (weakestContrast(best, against) >= 4.5)
        return best;
    for (const QColor &plain : { QColor(Qt::black), QColor(Qt::white) }) {
        if (weakestContrast(plain, against) > weakestContrast(best, against))
            best = plain;
    }
    return best;
}

void useVisibleFocusStyle()
{
    // The application owns the style it is given.
    if (qApp->findChild<VisibleFocusStyle *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // QApplication made the style Qt chose (-style and QT_STYLE_OVERRIDE included) as it
    // started: the proxy goes over that one, which it takes from the application, so that
    // setStyle() keeps it. A proxy with no base would start a second copy of the same style.
    auto *style = new VisibleFocusStyle(QApplication::style());
    QApplication::setStyle(style);
    qApp->installEventFilter(style);
}

} // namespace platform

#include "focus.moc"
