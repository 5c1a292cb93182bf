// The name form on screen: its start state and layout, the three tools clicked through the real
// buttons, the overflow report, focus and keys.
#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "platform/design.h"
#include "platform/dialogs.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {

using test_support::DialogCall;

// A second window that keeps the program running while the name form is unloaded.
class OtherForm final : public frame::Form
{
protected:
    // Adds no controls, since being loaded is all this form is needed for.
    void build(QWidget *) override { }
};

using test_support::namePrefilled;

} // namespace

// Each test gets a freshly started program with the name form active. Input goes in as mouse and
// key events or through the widgets, and results are read from the label, the focus and the fake
// dialogs' record of calls.
class TstNameForm
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void controlsStandWhereTheDesignPutsThem_data();
    void controlsStandWhereTheDesignPutsThem();
    void buttonCaptionsFitInTwoLines();
    void resultIsOrangeOnTheHighlight();

    void highlightSelectsAllThenFocuses();
    void letterCount();
    void backwards();
    void eachClickReplacesTheCaption();
    void overflowIsReportedAndTheFormGoesOn();
    void longTextIsNotCut();

    void tabOrder();
    void accessKeys();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInTheTextBoxPressesNothing();
    void resultCanBeSelectedAndCopied();
    void reloadStartsFromTheDesign();

private:
    // Looked up at every call instead of being stored, so that after a reload the tests reach the
    // current window and controls.
    name_form::NameForm &form() { return frmRestart(); }
    QWidget *window() { return form().window(); }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types into the box as the user would, replacing what it held.
    void type(const QString &text)
    {
        // insert() replaces the selection and leaves the cursor behind the new text, which the
        // overflow test relies on to append one more character. The compare catches a box that cut
        // or altered the text.
        form().nameEdit()->selectAll();
        form().nameEdit()->insert(text);
        QCOMPARE(form().nameEdit()->text(), text);
    }
};

void TstNameForm::init()
{
    startProgram();
    // As the program starts: the first window shown under the error policy.
    m_program->invoke([] { frmRestart().show(); });
    QVERIFY(window());
    // The focus checks need this wait: QApplication::focusWidget() reports a widget only while its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TstNameForm::cleanup()
{
    stopProgram();
}

void TstNameForm::startState()
{
    QCOMPARE(window()->windowTitle(), QStringLiteral("Welcome"));
    QVERIFY(window()->isVisible());
    QVERIFY(window()->parentWidget() == nullptr);
    QVERIFY(!window()->isModal());
    // The design size is 4680 by 3195 twips; at 15 twips to a pixel that gives 312 by 213.
    QCOMPARE(window()->size(), QSize(312, 213));
    QCOMPARE(form().nameEdit()->text(), namePrefilled);
    QCOMPARE(form().resultLabel()->text(), QString());
    // The text box has the focus from the start, although it comes last in the list that
    // tabOrder() walks.
    QCOMPARE(QApplication::focusWidget(), form().nameEdit());
    QCOMPARE(m_program->loadedForms(), 1);
    QVERIFY(m_ends.isEmpty());
    QVERIFY(m_dialogs->calls.isEmpty());
}

void TstNameForm::controlsStandWhereTheDesignPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    // Positions are in twips, as in the design. At 15 to a pixel, this box starts at (0, 40) and
    // measures 209 by 33.
    QTest::newRow("txtFinal") << QStringLiteral("txtFinal") << QRect(0, 600, 3135, 495)
                              << namePrefilled;
    QTest::newRow("cmdHighLight") << QStringLiteral("cmdHighLight") << QRect(3360, 720, 1215, 495)
                                  << QStringLiteral("&Highlight the Textbox");
    QTest::newRow("Command1") << QStringLiteral("Command1") << QRect(3360, 1320, 1215, 495)
                              << QStringLiteral("&How many Letters ?");
    QTest::newRow("cmdBackwards") << QStringLiteral("cmdBackwards") << QRect(3360, 1920, 1215, 495)
                                  << QStringLiteral("&Your name but Backwards");
    QTest::newRow("lblFinal") << QStringLiteral("lblFinal") << QRect(0, 1560, 3255, 1575)
                              << QString();
    QTest::newRow("cmdNext") << QStringLiteral("cmdNext") << QRect(3360, 2640, 1215, 495)
                             << QStringLiteral("Next::>>");
}

void TstNameForm::controlsStandWhereTheDesignPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    // Ties the design's control names to the accessors. A name that is not in the table yields a
    // null pointer, which the check after the lookup catches before it is used.
    const QHash<QString, QWidget *> controls {
        { QStringLiteral("txtFinal"), form().nameEdit() },
        { QStringLiteral("cmdHighLight"), form().highlightButton() },
        { QStringLiteral("Command1"), form().countButton() },
        { QStringLiteral("cmdBackwards"), form().backwardsButton() },
        { QStringLiteral("lblFinal"), form().resultLabel() },
        { QStringLiteral("cmdNext"), form().nextButton() },
    };
    QWidget *control = controls.value(name);
    QVERIFY(control);
    // A direct child of the window has its geometry in window coordinates, and the position and
    // containment checks below depend on that.
    QCOMPARE(control->parentWidget(), window());
    QVERIFY(control->isVisible());
    const QRect expected = platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    QCOMPARE(control->geometry(), expected);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        // A button with either property could be pressed by Enter from elsewhere in the window;
        // see enterInTheTextBoxPressesNothing().
        QVERIFY(!button->isDefault() && !button->autoDefault());
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(edit->text(), caption);
    } else {
        QCOMPARE(qobject_cast<QLabel *>(control)->text(), caption);
    }

    // Inside the client area, overlapping no other control, and staying put when resized.
    QVERIFY(window()->rect().contains(control->geometry()));
    // Every row compares its control with all the others, so each pair is checked from both sides.
    for (QWidget *other : controls)
        if (other != control)
            QVERIFY2(!other->geometry().intersects(control->geometry()),
                qPrintable(other->objectName()));
    // Growing the window shows that no layout moves or stretches the control.
    window()->resize(500, 400);
    QCOMPARE(control->geometry(), expected);
}

void TstNameForm::buttonCaptionsFitInTwoLines()
{
    for (QPushButton *button : { form().highlightButton(), form().countButton(),
             form().backwardsButton(), form().nextButton() }) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The style's margin is taken off the width, half at each side, to get the room the
        // caption has for wrapping.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QFontMetrics metrics(button->font());
        const QRect area = button->rect().adjusted(margin / 2, 0, -margin / 2, 0);
        // Measured with the ampersand treated as an access key mark, so it takes up no width of
        // its own. Wrapping happens only between words, so a single word that is too long shows up
        // as excess width in the first check.
        const QRect needed = metrics.boundingRect(
            area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->text());
        QVERIFY2(needed.width() <= area.width(), qPrintable(button->text()));
        QVERIFY2(needed.height() < 3 * metrics.lineSpacing(), qPrintable(button->text()));
        // Two lines in a tall font could still be higher than the button, so the height is checked
        // on its own.
        QVERIFY2(needed.height() <= button->height(), qPrintable(button->text()));
    }
}

void TstNameForm::resultIsOrangeOnTheHighlight()
{
    // What is drawn: orange letters on the highlight colour, which the window shows too.
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    QLabel *label = form().resultLabel();
    // Broad letters with thick strokes: smoothing blends the edges, but some pixel inside a stroke
    // should keep the pure text colour.
    label->setText(QStringLiteral("MMMM"));
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bottom right corner lies clear of the letters and shows the bare background.
    QCOMPARE(QColor(image.pixel(label->width() - 1, label->height() - 1)), highlight);
    bool orange = false;
    for (int y = 0; y < image.height() && !orange; ++y)
        for (int x = 0; x < image.width() && !orange; ++x)
            orange = QColor(image.pixel(x, y)) == QColor(255, 128, 0);
    QVERIFY(orange);
    const QImage shown = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The window's top right corner is free of controls, as the highest button starts 720 twips
    // down, so this pixel is the window's own background.
    QCOMPARE(QColor(shown.pixel(shown.width() - 1, 0)), highlight);
}

// With the cursor inside the text, so that selecting from the cursor on would show. The bad texts
// through this button are tst_bad_input's.
void TstNameForm::highlightSelectsAllThenFocuses()
{
    const QString text = QStringLiteral("Ada Lovelace");
    QLineEdit *box = form().nameEdit();
    type(text);
    box->setCursorPosition(1);
    // Puts a caption in the label first, so that the last check can tell whether the highlight
    // tool changed it.
    click(form().countButton());
    const QString caption = form().resultLabel()->text();
    // The focus is elsewhere before the click.
    form().nextButton()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form().nextButton());

    click(form().highlightButton());
    QCOMPARE(QApplication::focusWidget(), box);
    // Selecting from the cursor on would give "da Lovelace" starting at 1, not the whole text
    // starting at 0.
    QCOMPARE(box->selectedText(), text);
    QCOMPARE(box->selectionStart(), 0);
    QCOMPARE(box->selectionLength(), text.size());
    QCOMPARE(box->text(), text);
    QCOMPARE(form().resultLabel()->text(), caption);
}

// The captions themselves are tst_name_tools'; here the typed text reaches the tool as it is,
// spaces included, and its caption the label.
void TstNameForm::letterCount()
{
    // Blanks only: a tool that trimmed its input or counted just letters would report 0 instead of
    // 3.
    const QString text = QStringLiteral("   ");
    type(text);
    click(form().countButton());
    QCOMPARE(form().resultLabel()->text(), QStringLiteral("Your name Consists 3 Letters"));
    QCOMPARE(form().nameEdit()->text(), text);
}

// The same for the backwards tool: the typed text, two spaces and all, spelled into the label.
void TstNameForm::backwards()
{
    const QString text = QStringLiteral("RED  FOX");
    type(text);
    click(form().backwardsButton());
    // Reversing gives "XOF  DER"; each word then keeps a capital at its start and drops to lower
    // case after it. Both spaces survive in the middle.
    QCOMPARE(form().resultLabel()->text(),
        QStringLiteral("The name RED  FOX is spelled Xof  Der when wrote backwards"));
    QCOMPARE(form().nameEdit()->text(), text);
    QVERIFY(m_dialogs->calls.isEmpty());
}

void TstNameForm::eachClickReplacesTheCaption()
{
    // The prefilled text ends in a space, which explains the double space before "is" and the
    // leading one in the reversed part. The word ".ereh" starts with a full stop, so it gets no
    // capital.
    const QString backwards
        = QStringLiteral("The name Please enter your Name in here.  is spelled "
                         " .ereh Ni Eman Ruoy Retne Esaelp when wrote backwards");
    // The 32 counts every character, spaces and the trailing one included.
    const QString count = QStringLiteral("Your name Consists 32 Letters");
    click(form().backwardsButton());
    // The second click must give the same caption again; a tool that appended to the label or
    // worked on its own output would fail here.
    click(form().backwardsButton());
    QCOMPARE(form().resultLabel()->text(), backwards);
    click(form().countButton());
    QCOMPARE(form().resultLabel()->text(), count);
    click(form().backwardsButton());
    QCOMPARE(form().resultLabel()->text(), backwards);
    // The highlight tool leaves the caption alone.
    click(form().highlightButton());
    QCOMPARE(form().resultLabel()->text(), backwards);
}

void TstNameForm::overflowIsReportedAndTheFormGoesOn()
{
    // 32767 is the largest signed 16-bit value and the longest text the backwards tool takes.
    type(QString(32767, u'x'));
    click(form().backwardsButton());
    // The fixed parts are "The name " with 9 characters, " is spelled " with 12 and " when wrote
    // backwards" with 21. With the text in it twice, the total is 65576.
    QCOMPARE(form().resultLabel()->text().size(), 9 + 32767 + 12 + 32767 + 21);
    QVERIFY(m_dialogs->calls.isEmpty());

    // Goes in at the end, where type() left the cursor, and takes the text one past the limit.
    form().nameEdit()->insert(QStringLiteral("y"));
    QCOMPARE(form().nameEdit()->text().size(), 32768);
    // The count tool has no such limit. Its caption also serves as the marker that shows whether
    // the failing click below touches the label.
    click(form().countButton());
    const QString caption = QStringLiteral("Your name Consists 32768 Letters");
    QCOMPARE(form().resultLabel()->text(), caption);

    click(form().backwardsButton());
    QCOMPARE(
        m_dialogs->shown(), QStringList { test_support::errorReport(QStringLiteral("Overflow")) });
    // The error comes before anything is written: the label still holds the count, and the text is
    // whole.
    QCOMPARE(form().resultLabel()->text(), caption);
    QCOMPARE(form().nameEdit()->text().size(), 32768);

    // The program is still running and the form still answers.
    QVERIFY(m_ends.isEmpty());
    QVERIFY(!m_program->hasEnded());
    QVERIFY(window()->isVisible());
    type(QStringLiteral("red fox"));
    click(form().backwardsButton());
    QCOMPARE(form().resultLabel()->text(),
        QStringLiteral("The name red fox is spelled Xof Der when wrote backwards"));
    // Still the one report from before, so the shorter text went through without another.
    QCOMPARE(m_dialogs->calls.size(), 1);
}

void TstNameForm::longTextIsNotCut()
{
    QLineEdit *box = form().nameEdit();
    // QLineEdit holds at most 32767 characters unless told otherwise, so 40000 shows that the form
    // has raised that limit.
    const QString text(40000, u'k');
    box->setText(text);
    QCOMPARE(box->text().size(), 40000);

    // Pasted text is not cut either.
    QApplication::clipboard()->setText(QString(40000, u'p'));
    // Makes sure the clipboard itself took the full text, so that a short paste can only be the
    // box's doing.
    QCOMPARE(QApplication::clipboard()->text().size(), 40000);
    box->selectAll();
    box->paste();
    QCOMPARE(box->text(), QString(40000, u'p'));

    // And typed at the end of a long text.
    box->setText(QString(32767, u't'));
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("ab"));
    QCOMPARE(box->text().size(), 32769);
}

void TstNameForm::tabOrder()
{
    // Starts with the control after the text box and ends with the text box, so the walk also
    // covers the wrap from last to first.
    const QList<QWidget *> order { form().highlightButton(), form().countButton(),
        form().backwardsButton(), form().nextButton(), form().nameEdit() };
    QCOMPARE(QApplication::focusWidget(), form().nameEdit());
    for (QWidget *next : order) {
        // The key goes to whichever widget has the focus now, so each step depends on the one
        // before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // And backwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form().nextButton());
}

void TstNameForm::accessKeys()
{
    // Both captions mark an H, so Highlight and How many share Alt+H. Next has no ampersand in its
    // caption and therefore no shortcut.
    QCOMPARE(form().highlightButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_H));
    QCOMPARE(form().countButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_H));
    QCOMPARE(form().backwardsButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Y));
    QCOMPARE(form().nextButton()->shortcut(), QKeySequence());

    // Alt+Y from the text box clicks Backwards.
    type(QStringLiteral("red fox"));
    QTest::keyClick(form().nameEdit(), Qt::Key_Y, Qt::AltModifier);
    // The access key presses the button with a short delay, so the result has to be waited for.
    // The check after it shows that no "y" was typed into the box.
    QTRY_COMPARE(form().resultLabel()->text(),
        QStringLiteral("The name red fox is spelled Xof Der when wrote backwards"));
    QCOMPARE(form().nameEdit()->text(), QStringLiteral("red fox"));
}

void TstNameForm::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("button"); // in tab order
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("caption");
    const QString count = QStringLiteral("Your name Consists 7 Letters");
    const QString backwards
        = QStringLiteral("The name red fox is spelled Xof Der when wrote backwards");
    for (const auto &[name, key] :
        { std::pair { "Enter", Qt::Key_Return }, std::pair { "keypad Enter", Qt::Key_Enter } }) {
        // Highlight and Next write nothing to the label, hence their empty captions.
        QTest::addRow("%s on Highlight", name) << 0 << int(key) << QString();
        QTest::addRow("%s on How many Letters", name) << 1 << int(key) << count;
        QTest::addRow("%s on Backwards", name) << 2 << int(key) << backwards;
        QTest::addRow("%s on Next", name) << 3 << int(key) << QString();
    }
}

void TstNameForm::enterPressesTheFocusedButton()
{
    QFETCH(int, button);
    QFETCH(int, key);
    QFETCH(QString, caption);
    type(QStringLiteral("red fox"));
    QPushButton *pressed = QList<QPushButton *> { form().highlightButton(), form().countButton(),
        form().backwardsButton(), form().nextButton() }[button];
    pressed->setFocus();
    // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries it
    // too.
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    // What a click of that button does, and only that.
    QCOMPARE(form().resultLabel()->text(), caption);
    // Next asks its question (an input dialog) first.
    QCOMPARE(m_dialogs->calls.isEmpty(), button != 3);
    // Only the first call is looked at: no answers are queued, which counts as cancelling, so more
    // dialogs follow it.
    if (button == 3)
        QCOMPARE(m_dialogs->calls[0].kind, DialogCall::InputDialog);
    if (button == 0) {
        QCOMPARE(QApplication::focusWidget(), form().nameEdit());
        QCOMPARE(form().nameEdit()->selectedText(), QStringLiteral("red fox"));
    }
}

void TstNameForm::enterInTheTextBoxPressesNothing()
{
    // No button is the window's default.
    type(QStringLiteral("red fox"));
    // Both Enter keys are tried, as Qt reports them as different keys.
    QTest::keyClick(form().nameEdit(), Qt::Key_Return);
    QTest::keyClick(form().nameEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form().resultLabel()->text(), QString());
    QVERIFY(m_dialogs->calls.isEmpty());
    QCOMPARE(form().nameEdit()->text(), QStringLiteral("red fox"));
    QCOMPARE(QApplication::focusWidget(), form().nameEdit());
}

void TstNameForm::resultCanBeSelectedAndCopied()
{
    type(QStringLiteral("red fox"));
    click(form().countButton());
    // The click moved the focus to the button, so it is put back to set up the copy from the text
    // box.
    form().nameEdit()->setFocus();
    QLabel *label = form().resultLabel();
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Without a focus policy the label cannot take the focus from the text box when it is
    // double-clicked.
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    // A double-click on the count selects it; Ctrl+C, with the focus still in the text box,
    // copies it.
    const QString caption = label->text();
    const QFontMetrics metrics(label->font());
    // Aims inside the digit: the width of the text before the 7 plus 2 pixels across, and half a
    // line down.
    const QPoint onCount(
        metrics.horizontalAdvance(caption.left(caption.indexOf(u'7'))) + 2, metrics.height() / 2);
    QTest::mouseDClick(label, Qt::LeftButton, {}, onCount);
    QCOMPARE(label->selectedText(), QStringLiteral("7"));
    QCOMPARE(QApplication::focusWidget(), form().nameEdit());
    // With nothing selected in the box, the copied "7" can only come from the label's selection.
    form().nameEdit()->deselect();
    QTest::keyClick(form().nameEdit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7"));
}

void TstNameForm::reloadStartsFromTheDesign()
{
    type(QStringLiteral("Grace"));
    click(form().countButton());
    QCOMPARE(form().resultLabel()->text(), QStringLiteral("Your name Consists 5 Letters"));

    // The second window must be up before the name form goes, or the program would be left without
    // a form.
    m_program->instance<OtherForm>().show();
    form().unload();
    QVERIFY(!form().isLoaded());
    // Destroys objects waiting in deleteLater(), which otherwise go only once control is back in
    // the event loop. The reload then cannot lean on remains of the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form().show();
    QCOMPARE(form().nameEdit()->text(), namePrefilled);
    QCOMPARE(form().resultLabel()->text(), QString());
    QVERIFY(m_ends.isEmpty());
}

QTEST_MAIN(TstNameForm)
#include "tst_name_form.moc"
