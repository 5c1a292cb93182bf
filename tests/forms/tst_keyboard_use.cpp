// What a keyboard user sees and does on every window, in a light and two dark colour schemes:
// focus indicators, button boundaries and the caret measured as pixels, and Ctrl+C.
#include "core/conversions.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "platform/dialogs.h"
#include "platform/focus.h"
#include "support/fake_dialogs.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <vector>

using platform::contrastRatio;

namespace {

enum class Window { Name, Hour, TryAgain, InputDialog };

// A dark palette as a desktop sets it: the roles Qt does not derive from the button and window
// colours given outright.
QPalette darkPalette(const QColor &window, const QColor &button, const QColor &base,
    const QColor &text, const QColor &highlight, const QColor &highlightedText)
{
    QPalette palette(button, window);
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText })
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

// Qt's own palette on a desktop without a theme; then Adwaita's dark colours as Qt's GTK theme
// takes them, and KDE's Breeze Dark.
QPalette scheme(int index)
{
    static const QPalette light = QApplication::palette();
    switch (index) {
    case 1:
        return darkPalette(QColor(0x353535), QColor(0x414141), QColor(0x2d2d2d), QColor(0xeeeeec),
            QColor(0x15539e), QColor(0xffffff));
    case 2:
        return darkPalette(QColor(0x31363b), QColor(0x31363b), QColor(0x232629), QColor(0xeff0f1),
            QColor(0x3daee9), QColor(0xeff0f1));
    default:
        return light;
    }
}
const char *const schemeNames[] = { "light", "GTK dark", "Breeze dark" };
const char *const windowNames[] = { "name form", "hour window", "try again", "input dialog" };

QImage picture(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What focus changes in a picture: the pixels that differ with and without it, each measured
// against the unchanged pixels next to it that are of another colour (a boundary that grows
// thicker is measured against what lies beside the whole boundary).
struct Change
{
    // The contrast that nine in ten of those neighbouring pairs reach: antialiased corners may
    // fall short, a ring as a whole may not.
    double contrast = 0;
    // How many changed pixels reach 3:1 against a neighbour, and how many changed at all.
    int strongPixels = 0;
    int changedPixels = 0;
};

Change measureChange(const QImage &with, const QImage &without, const QRect &area)
{
    const QRect inside = area & with.rect();
    const auto changed = [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); };
    std::vector<double> pairs;
    Change change;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!changed(x, y))
                continue;
            ++change.changedPixels;
            bool strong = false;
            for (const QPoint step : { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) }) {
                const QPoint next = QPoint(x, y) + step;
                if (!inside.contains(next) || changed(next.x(), next.y())
                    || with.pixel(next) == with.pixel(x, y))
                    continue;
                const double ratio
                    = contrastRatio(with.pixelColor(x, y), with.pixelColor(next.x(), next.y()));
                pairs.push_back(ratio);
                strong = strong || ratio >= 3;
            }
            change.strongPixels += strong ? 1 : 0;
        }
    }
    if (!pairs.empty()) {
        std::sort(pairs.begin(), pairs.end());
        change.contrast = pairs[pairs.size() / 10];
    }
    return change;
}

// The weakest of edge(at, inward step) along the four sides of r, corners left out (the style
// rounds them).
template<typename Edge> double weakestAlongSides(QRect r, const Edge &edge)
{
    constexpr int corner = 5;
    double weakest = 21;
    for (int x = r.left() + corner; x <= r.right() - corner; ++x) {
        weakest = std::min(weakest, edge(QPoint(x, r.top()), QPoint(0, 1)));
        weakest = std::min(weakest, edge(QPoint(x, r.bottom()), QPoint(0, -1)));
    }
    for (int y = r.top() + corner; y <= r.bottom() - corner; ++y) {
        weakest = std::min(weakest, edge(QPoint(r.left(), y), QPoint(1, 0)));
        weakest = std::min(weakest, edge(QPoint(r.right(), y), QPoint(-1, 0)));
    }
    return weakest;
}

// The weakest contrast against the window's colour of a button's edge: along the middle of each
// side, the first pixel in from the outside that is not the window's colour.
double boundaryContrast(const QImage &image, const QRect &button, const QColor &window)
{
    const auto edge = [&](QPoint at, QPoint step) {
        for (int i = 0; i < 4; ++i, at += step) {
            const QColor pixel = image.pixelColor(at);
            if (pixel.rgb() != window.rgb())
                return contrastRatio(pixel, window);
        }
        return 1.0; // the window's colour goes on into the button
    };
    return weakestAlongSides(button, edge);
}

// The weakest contrast against the window's colour of a text box's edge: along the middle of each
// side, the strongest of the box's outermost two pixels (of the window's size), which are its
// outline and then its own colour (either may be what sets the box apart).
double textBoxBoundaryContrast(
    const QImage &image, const QRect &box, const QColor &window, qreal scale)
{
    const int depth = qCeil(2 * scale);
    const auto edge = [&](QPoint at, QPoint step) {
        double strongest = 1;
        for (int i = 0; i < depth; ++i, at += step)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(at), window));
        return strongest;
    };
    return weakestAlongSides(box, edge);
}

// Where the control lies in its window's picture, in the picture's own pixels.
QRect placeIn(const QWidget *control, const QWidget *window)
{
    const qreal scale = window->devicePixelRatioF();
    const QRectF logical(control->mapTo(window, QPoint(0, 0)), control->size());
    return QRectF(logical.topLeft() * scale, logical.size() * scale).toAlignedRect();
}

// What the control's focus changes in its window's picture, within margin pixels outside the
// control (inside it where margin is negative). Takes the focus away.
Change focusChange(QWidget *focused, int margin)
{
    QWidget *window = focused->window();
    const QImage with = picture(window);
    focused->clearFocus();
    const QRect area = placeIn(focused, window).adjusted(-margin, -margin, margin, margin);
    return measureChange(with, picture(window), area);
}

// Moves the focus with Tab, as a keyboard user does, until the control has it: at least one key,
// since the control that has the focus from the start shows it only once a key is pressed.
bool tabTo(QWidget *control)
{
    for (int i = 0; i < 30 && (i == 0 || !control->hasFocus()); ++i) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : control->window(), Qt::Key_Tab);
    }
    return control->hasFocus();
}

// A row a colour scheme and text box: the name and hour boxes and the input dialog's field.
void addTextBoxRows()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<Window>("window");
    const char *const boxNames[] = { "name box", "hour box", "", "input dialog field" };
    for (int s = 0; s < 3; ++s) {
        for (const Window window : { Window::Name, Window::Hour, Window::InputDialog })
            QTest::addRow("%s, %s", schemeNames[s], boxNames[int(window)]) << s << window;
    }
}

} // namespace

class TstKeyboardUse
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void focusIndicatorsStandOut_data();
    void focusIndicatorsStandOut();
    void buttonBoundariesStandOut_data();
    void buttonBoundariesStandOut();
    void textBoxBoundariesStandOut_data();
    void textBoxBoundariesStandOut();
    void caretStandsOut_data();
    void caretStandsOut();
    void buttonsShowFocusOnlyAfterAKey_data();
    void buttonsShowFocusOnlyAfterAKey();
    void windowOpenedByAKeyShowsItsFocus_data();
    void windowOpenedByAKeyShowsItsFocus();

    void ctrlCCopies_data();
    void ctrlCCopies();

private:
    // The program on a desktop of the scheme's colours.
    void startIn(int scheme);
    // The form's window shown and active; nullptr for the input dialog, which lookAt opens.
    QWidget *open(Window which);
    QWidget *control(Window which, QWidget *window, const QString &name);
    // The window's text box: the name or hour box, or the input dialog's field.
    QWidget *textBox(Window which, QWidget *window)
    {
        return control(which, window,
            which == Window::InputDialog ? QStringLiteral("field") : QStringLiteral("txtFinal"));
    }
    // Runs look on the window: a form's shown and active, or the program's real input dialog,
    // closed afterwards.
    void lookAt(Window which, const std::function<void(QWidget *)> &look);
};

void TstKeyboardUse::initTestCase()
{
    platform::useVisibleFocusStyle(); // as the program starts
    scheme(0); // Qt's own palette, before any test changes it
}

void TstKeyboardUse::init()
{
    QApplication::setCursorFlashTime(0); // the caret stays on
    // As at the start of a run, no key is the last thing pressed: the windows a test opens
    // itself open as on a click.
    QObject nowhere;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&nowhere, &press);
}

void TstKeyboardUse::startIn(int index)
{
    QApplication::setPalette(scheme(index));
    startProgram();
}

void TstKeyboardUse::cleanup()
{
    stopProgram();
    QApplication::setPalette(scheme(0));
}

QWidget *TstKeyboardUse::open(Window which)
{
    frame::Form *form = nullptr;
    switch (which) {
    case Window::Name:
        form = &frmRestart();
        break;
    case Window::Hour:
        form = &frmForm1();
        break;
    case Window::TryAgain:
        form = &frmForm2();
        break;
    case Window::InputDialog:
        return nullptr;
    }
    form->show();
    QWidget *window = form->window();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

QWidget *TstKeyboardUse::control(Window which, QWidget *window, const QString &name)
{
    if (which != Window::InputDialog)
        return window->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    if (name == u"field")
        return window->findChild<QLineEdit *>();
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text().remove(u'&') == name)
            return button;
    }
    return nullptr;
}

void TstKeyboardUse::lookAt(Window which, const std::function<void(QWidget *)> &look)
{
    if (which != Window::InputDialog) {
        QWidget *shown = open(which);
        QVERIFY(shown);
        look(shown);
        return;
    }
    platform::setDialogs(nullptr); // Qt's own dialog, as the program opens it
    bool looked = false;
    bool answered = false;
    platform::dialogs().inputDialog(
        QStringLiteral("In what year did Pakistan win Cricket World Cup"),
        QStringLiteral(" Please Enter the Correct answer"),
        [&answered](const QString &) { answered = true; });
    platform::setDialogs(m_dialogs.get());
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        if (QTest::qWaitForWindowActive(dialog))
            look(dialog);
        looked = true;
        dialog->reject();
    }
    QVERIFY(looked);
    QVERIFY(answered);
}

void TstKeyboardUse::focusIndicatorsStandOut_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("control");
    std::vector<std::pair<Window, QString>> controls {
        { Window::Name, QStringLiteral("txtFinal") },
        { Window::Name, QStringLiteral("cmdHighLight") },
        { Window::Name, QStringLiteral("Command1") },
        { Window::Name, QStringLiteral("cmdBackwards") },
        { Window::Name, QStringLiteral("cmdNext") },
        { Window::Hour, QStringLiteral("txtFinal") },
        { Window::Hour, QStringLiteral("Command16") },
    };
    for (const core::Conversion &row : core::conversionTable())
        controls.emplace_back(Window::Hour, row.button.toString());
    controls.emplace_back(Window::TryAgain, QStringLiteral("Command1"));
    for (const char *name : { "field", "OK", "Cancel" })
        controls.emplace_back(Window::InputDialog, QString::fromLatin1(name));
    for (int s = 0; s < 3; ++s) {
        for (const auto &[window, name] : controls)
            QTest::addRow("%s, %s, %s", schemeNames[s], windowNames[int(window)], qPrintable(name))
                << s << window << name;
    }
}

void TstKeyboardUse::focusIndicatorsStandOut()
{
    QFETCH(int, scheme);
    startIn(scheme);
    QFETCH(Window, window);
    QFETCH(QString, control);
    const auto check = [&](QWidget *shown) {
        QWidget *focused = this->control(window, shown, control);
        QVERIFY(focused);
        QVERIFY(tabTo(focused));
        // Tab selects a line's text: End leaves the focus alone to show.
        if (qobject_cast<QLineEdit *>(focused))
            QTest::keyClick(focused, Qt::Key_End);
        const Change change = focusChange(focused, 3);
        QVERIFY2(change.contrast >= 3, qPrintable(QString::number(change.contrast)));
        // As much as a ring one pixel wide around the control's inner half.
        QVERIFY2(change.strongPixels >= focused->width() + focused->height(),
            qPrintable(QString::number(change.strongPixels)));
    };
    lookAt(window, check);
}

void TstKeyboardUse::buttonBoundariesStandOut_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<Window>("window");
    for (int s = 0; s < 3; ++s) {
        for (const Window window :
            { Window::Name, Window::Hour, Window::TryAgain, Window::InputDialog })
            QTest::addRow("%s, %s", schemeNames[s], windowNames[int(window)]) << s << window;
    }
}

void TstKeyboardUse::buttonBoundariesStandOut()
{
    QFETCH(int, scheme);
    startIn(scheme);
    QFETCH(Window, window);
    const auto check = [&](QWidget *shown) {
        const QImage image = picture(shown);
        const QColor background = shown->palette().color(QPalette::Window);
        const QList<QPushButton *> buttons = shown->findChildren<QPushButton *>();
        QVERIFY(!buttons.isEmpty());
        double weakest = 21;
        QString weakestButton;
        for (QPushButton *button : buttons) {
            const double ratio = boundaryContrast(image, placeIn(button, shown), background);
            if (ratio < weakest) {
                weakest = ratio;
                weakestButton = button->text();
            }
        }
        QVERIFY2(weakest >= 3,
            qPrintable(weakestButton + QStringLiteral(": ") + QString::number(weakest)));
    };
    lookAt(window, check);
}

void TstKeyboardUse::textBoxBoundariesStandOut_data()
{
    addTextBoxRows();
}

// Without the focus, where nothing else marks the box out.
void TstKeyboardUse::textBoxBoundariesStandOut()
{
    QFETCH(int, scheme);
    startIn(scheme);
    QFETCH(Window, window);
    const auto check = [&](QWidget *shown) {
        QWidget *box = textBox(window, shown);
        QVERIFY(box);
        shown->findChild<QPushButton *>()->setFocus();
        QVERIFY(!box->hasFocus());
        const double ratio = textBoxBoundaryContrast(picture(shown), placeIn(box, shown),
            shown->palette().color(QPalette::Window), shown->devicePixelRatioF());
        QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
    };
    lookAt(window, check);
}

void TstKeyboardUse::caretStandsOut_data()
{
    addTextBoxRows();
}

void TstKeyboardUse::caretStandsOut()
{
    QFETCH(int, scheme);
    startIn(scheme);
    QFETCH(Window, window);
    const auto check = [&](QWidget *shown) {
        QWidget *box = textBox(window, shown);
        QVERIFY(box);
        // An empty box: the caret stands alone.
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->clear();
        box->setFocus();
        QVERIFY(box->hasFocus());
        QTest::qWait(20);
        // Inside the box's frame, where only the caret comes and goes.
        const Change change = focusChange(box, -3);
        QVERIFY2(change.contrast >= 3, qPrintable(QString::number(change.contrast)));
        QVERIFY2(change.strongPixels >= box->fontMetrics().ascent(),
            qPrintable(QString::number(change.strongPixels)));
    };
    lookAt(window, check);
}

void TstKeyboardUse::buttonsShowFocusOnlyAfterAKey_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("shown");
    const QString box = QStringLiteral("txtFinal");
    QTest::newRow("name form button, by mouse") << Window::Name << "cmdNext" << false << false;
    QTest::newRow("name form button, by Tab") << Window::Name << "cmdNext" << true << true;
    QTest::newRow("hour window button, by mouse") << Window::Hour << "Command16" << false << false;
    QTest::newRow("name box, by mouse") << Window::Name << box << false << true;
    QTest::newRow("hour box, by mouse") << Window::Hour << box << false << true;
}

void TstKeyboardUse::buttonsShowFocusOnlyAfterAKey()
{
    QFETCH(Window, window);
    QFETCH(QString, control);
    QFETCH(bool, key);
    QFETCH(bool, shown);
    startIn(0);
    QWidget *shownWindow = open(window);
    QVERIFY(shownWindow);
    QWidget *focused = this->control(window, shownWindow, control);
    QVERIFY(focused);
    if (key)
        QVERIFY(tabTo(focused));
    else
        focused->setFocus(Qt::MouseFocusReason); // as a click gives it
    if (auto *line = qobject_cast<QLineEdit *>(focused))
        line->deselect();
    QVERIFY(focused->hasFocus());
    const Change change = focusChange(focused, 3);
    if (shown) {
        QVERIFY2(change.contrast >= 3, qPrintable(QString::number(change.contrast)));
        QVERIFY(change.strongPixels >= focused->fontMetrics().ascent());
    } else {
        QCOMPARE(change.changedPixels, 0);
    }
}

void TstKeyboardUse::windowOpenedByAKeyShowsItsFocus_data()
{
    QTest::addColumn<int>("press"); // what closes the wrong-answer message: a key, else a click
    QTest::addColumn<bool>("shown");
    QTest::newRow("try again, after Return on the message") << int(Qt::Key_Return) << true;
    QTest::newRow("try again, after Space on the message's OK") << int(Qt::Key_Space) << true;
    QTest::newRow("try again, after a click on the message's OK") << 0 << false;
}

// The real answer dialogs and message, answered wrong three times with the keyboard; then the
// message closed by a key or the mouse. The try-again window's only control is Restart.
void TstKeyboardUse::windowOpenedByAKeyShowsItsFocus()
{
    QFETCH(int, press);
    QFETCH(bool, shown);
    startIn(0);
    QVERIFY(open(Window::Name));
    platform::setDialogs(nullptr);
    int messages = 0;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (auto *field = dialog->findChild<QLineEdit *>()) {
            QTest::keyClicks(field, QStringLiteral("1"));
            QTest::keyClick(field, Qt::Key_Return);
        } else if (auto *ok = dialog->findChild<QPushButton *>()) {
            ++messages;
            if (press == 0)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                QTest::keyClick(
                    press == Qt::Key_Space ? static_cast<QWidget *>(ok) : dialog, Qt::Key(press));
        }
    });
    answerer.start(10);
    QTest::keyClick(frmRestart().nextButton(), Qt::Key_Space);
    QVERIFY(waitForDialogsAnswered());
    answerer.stop();
    platform::setDialogs(m_dialogs.get());
    QCOMPARE(messages, 1);
    QVERIFY(frmForm2().isLoaded());
    QWidget *window = frmForm2().window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *restart = control(Window::TryAgain, window, QStringLiteral("Command1"));
    QVERIFY(restart && restart->hasFocus());
    const Change change = focusChange(restart, 3);
    if (shown) {
        QVERIFY2(change.contrast >= 3, qPrintable(QString::number(change.contrast)));
        QVERIFY(change.strongPixels >= restart->fontMetrics().ascent());
    } else {
        QCOMPARE(change.changedPixels, 0);
    }
}

void TstKeyboardUse::ctrlCCopies_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<bool>("result"); // a tool or conversion has run
    QTest::addColumn<bool>("selection"); // the text box's text is selected
    QTest::addColumn<bool>("onButton"); // the focus is on a button, else in the box
    QTest::addColumn<QString>("copied"); // "result", "typed" or "before" (nothing copied)
    QTest::addColumn<int>("key"); // with Ctrl
    const QString result = QStringLiteral("result");
    const QString typed = QStringLiteral("typed");
    QTest::newRow("name form, in the box, nothing selected")
        << Window::Name << true << false << false << result << int(Qt::Key_C);
    QTest::newRow("name form, on a button")
        << Window::Name << true << false << true << result << int(Qt::Key_C);
    QTest::newRow("name form, the box's selection")
        << Window::Name << true << true << false << typed << int(Qt::Key_C);
    QTest::newRow("name form, no result yet")
        << Window::Name << false << false << true << QStringLiteral("before") << int(Qt::Key_C);
    QTest::newRow("hour window, in the box, nothing selected")
        << Window::Hour << true << false << false << result << int(Qt::Key_C);
    QTest::newRow("hour window, on a button")
        << Window::Hour << true << false << true << result << int(Qt::Key_C);
    QTest::newRow("hour window, the box's selection")
        << Window::Hour << true << true << false << typed << int(Qt::Key_C);
    QTest::newRow("hour window, the box's selection kept while a button has the focus")
        << Window::Hour << true << true << true << typed << int(Qt::Key_C);
    QTest::newRow("hour window, by Ctrl+Insert")
        << Window::Hour << true << false << true << result << int(Qt::Key_Insert);
    QTest::newRow("hour window, its first sentence")
        << Window::Hour << false << false << true << result << int(Qt::Key_C);
}

void TstKeyboardUse::ctrlCCopies()
{
    QFETCH(Window, window);
    QFETCH(bool, result);
    QFETCH(bool, selection);
    QFETCH(bool, onButton);
    QFETCH(QString, copied);
    QFETCH(int, key);
    startIn(0);
    QVERIFY(open(window));
    QLabel *resultLabel = nullptr;
    QWidget *box = nullptr;
    QPushButton *button = nullptr;
    QString typed;
    if (window == Window::Name) {
        name_form::NameForm &form = frmRestart();
        typed = QStringLiteral("Ada");
        form.nameEdit()->setText(typed);
        resultLabel = form.resultLabel();
        box = form.nameEdit();
        button = form.countButton();
    } else {
        hour_conversion::HourConversionForm &form = frmForm1();
        typed = QStringLiteral("5");
        form.hourEdit()->setPlainText(typed);
        resultLabel = form.resultLabel();
        box = form.hourEdit();
        button = form.conversionButton(u"Canada to India");
    }
    if (result)
        QTest::mouseClick(button, Qt::LeftButton);
    box->setFocus();
    if (selection)
        QMetaObject::invokeMethod(box, "selectAll");
    if (onButton)
        button->setFocus();
    QVERIFY(!resultLabel->hasSelectedText());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
    const QString expected = copied == u"result" ? resultLabel->text()
        : copied == u"typed"                     ? typed
                                                 : copied;
    QVERIFY(!expected.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

QTEST_MAIN(TstKeyboardUse)
#include "tst_keyboard_use.moc"
