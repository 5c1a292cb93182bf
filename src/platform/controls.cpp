#include "platform/controls.h"

#include "platform/focus.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTimerEvent>

#include <list>

namespace platform {
namespace {

bool fitsWhole(const QFont &font, QRect area, int flags, const QString &text)
{
    // Every line's full height counts, descent included: at a scale other than 1 the last
    // pixels of a line that only just fits are rounded away.
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(area), flags, text);
    return needed.height() <= area.height() && needed.width() <= area.width();
}

// The caption with a word joiner at each place inside a word where the line-breaking rules would
// let a line end (after the "-" of "->"), so that it wraps at spaces only.
QString wrappingAtSpacesOnly(const QString &caption)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, caption);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < caption.size();
         at = breaks.toNextBoundary()) {
        if (caption.at(at - 1).isSpace())
            continue;
        out.append(QStringView(caption).sliced(from, at - from)).append(QChar(0x2060));
        from = at;
    }
    return out.append(QStringView(caption).sliced(from));
}

// The style keeps each bevel it draws in QPixmapCache under a key that holds the palette's cache
// key, and every widget's palette gets a new one: each window built again drew its buttons anew
// and filled the cache with bevels nothing would ask for again. Painting with one shared copy of
// each distinct palette keeps the keys, so the buttons of every later window reuse the bevels.
QPalette sharedPalette(const QPalette &palette)
{
    static std::list<QPalette> seen; // one per distinct set of colours: a handful
    for (const QPalette &p : seen) {
        if (p == palette) {
            QPalette shared = p; // the same data and cache key
            shared.setCurrentColorGroup(palette.currentColorGroup());
            return shared;
        }
    }
    seen.push_back(palette);
    return palette;
}

} // namespace

void CaptionFit::fontChanged(const QWidget &control)
{
    if (m_fitting)
        return;
    m_given = control.font();
    m_known = true;
}

void CaptionFit::fit(QWidget &control, QRect area, int flags, const QString &text)
{
    if (!m_known)
        fontChanged(control);
    QFont font = m_given;
    const qreal given = m_given.pointSizeF();
    if (given > 0 && !text.isEmpty()) {
        // A repaint of the same caption in the same place needs no new layout: a long caption
        // costs a layout of its whole text at every try.
        if (!(m_last.valid && m_last.text == text && m_last.area == area && m_last.flags == flags
                && m_last.given == m_given)) {
            // Quarter points down to half the given size, the largest that fits, found by halving;
            // below half the size a caption is clipped rather than made unreadable.
            const auto sizeAt = [given](int step) { return given - 0.25 * step; };
            const auto fitsAt = [&](int step) {
                font.setPointSizeF(sizeAt(step));
                return fitsWhole(font, area, flags, text);
            };
            const int smallest
                = int(given * 2); // the last step of a quarter point at or above half
            int fitting = 0;
            if (!fitsAt(0)) {
                int tooLarge = 0;
                fitting = smallest;
                if (fitsAt(smallest)) {
                    while (fitting - tooLarge > 1) {
                        const int middle = (tooLarge + fitting) / 2;
                        (fitsAt(middle) ? fitting : tooLarge) = middle;
                    }
                }
            }
            m_last = { true, text, area, flags, m_given, sizeAt(fitting) };
        }
        font.setPointSizeF(m_last.size);
    }
    if (font == control.font())
        return;
    m_fitting = true;
    control.setFont(font);
    m_fitting = false;
}

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

QRect CommandButton::captionArea() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return rect().adjusted(margin, frame, -margin, -frame);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QRect area = captionArea();
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const QString caption = wrappingAtSpacesOnly(text());
    m_fit.fit(*this, area, flags, caption);

    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = sharedPalette(option.palette);
    option.text.clear(); // the bevel only; the caption is drawn below, wrapped
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    painter.drawItemText(area, flags, palette(), isEnabled(), caption, QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does; the button is no default, so Enter
    // pressed elsewhere reaches no button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_fit.fontChanged(*this);
    QPushButton::changeEvent(event);
}

Label::Label(const QString &caption, QWidget *parent)
    : QLabel(parent)
{
    // What users type reaches labels; it must never be read as markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setText(caption);
}

void Label::setSelectableByMouse()
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting would give the label click focus; the tab order and the focus stay as they were.
    setFocusPolicy(Qt::NoFocus);
    // Without the focus the label never sees Ctrl+C: it watches the keys of its window.
    qApp->installEventFilter(this);
}

bool Label::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window() && copyForKey(target))
            return true;
    }
    return QLabel::eventFilter(watched, event);
}

bool Label::copyForKey(QWidget *target)
{
    // The control with the focus copies its own selection.
    if (!target->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty())
        return false;
    if (hasSelectedText()) {
        copySelection();
        return true;
    }
    // A multi-line text box keeps its selection, and shows it, when the focus moves on.
    for (QWidget *box : window()->findChildren<QWidget *>()) {
        if (box != this && box->isVisible() && box->testAttribute(Qt::WA_InputMethodEnabled)
            && !box->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty()
            && QMetaObject::invokeMethod(box, "copy"))
            return true;
    }
    if (text().isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text());
    return true;
}

void Label::copySelection()
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void Label::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt's label offers a menu for links only.
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(tr("&Copy"), this, &Label::copySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    menu->addAction(tr("Select &All"), this, [this] { setSelection(0, int(text().size())); });
    menu->popup(event->globalPos());
    event->accept();
}

void Label::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    // The right button's press opens the menu; the label takes it. Qt for wasm closes every popup,
    // the menu just opened among them, after a press that no control took.
    if (event->button() == Qt::RightButton && (textInteractionFlags() & Qt::TextSelectableByMouse))
        event->accept();
}

void Label::paintEvent(QPaintEvent *event)
{
    int flags = int(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    m_fit.fit(*this, contentsRect(), flags, text());
    QLabel::paintEvent(event);
}

void Label::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_fit.fontChanged(*this);
    QLabel::changeEvent(event);
}

RoundedOutline::RoundedOutline(const QColor &border, QWidget *parent)
    : QWidget(parent)
    , m_border(border)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void RoundedOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin(box.width(), box.height()) / 4;
    painter.drawRoundedRect(box, radius, radius);
}

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setCursorWidth(0); // Qt's own caret; this box draws its own
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextBox::restartCaret);
}

QRect TextBox::caretRect() const
{
    // Two pixels wide, centred on the insertion point: plainer than one, and it covers the pixel
    // that Qt's own caret of no width still inverts at fractional scale factors.
    const QRect line = cursorRect();
    return QRect(line.left() - 1, line.top(), 2, line.height());
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    const QPalette &colours = palette();
    const QColor colour
        = standingOut(colours.color(QPalette::Text), { colours.color(QPalette::Base) });
    // The focus frame's inner ring, on the box's own colour; the style draws the outer one on
    // the window's.
    fillRing(&painter, viewport()->rect(), colour);
    if (m_caretOn && !isReadOnly())
        painter.fillRect(caretRect(), colour);
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    restartCaret();
    viewport()->update();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_blink.stop();
    m_caretOn = false;
    viewport()->update();
}

void TextBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId()) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    updateCaret();
}

void TextBox::restartCaret()
{
    m_caretOn = hasFocus();
    // A flash time of zero or less: a caret that does not blink.
    const int flash = QApplication::cursorFlashTime();
    if (m_caretOn && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    updateCaret();
}

void TextBox::updateCaret()
{
    // Where it was drawn last and where it is now.
    const QRect now = caretRect();
    viewport()->update(m_drawnCaret.isNull() ? now : now.united(m_drawnCaret));
    m_drawnCaret = now;
}

} // namespace platform
