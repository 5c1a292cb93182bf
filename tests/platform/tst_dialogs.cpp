// The Qt dialogs the program uses, answered through their real buttons and keys.
#include "platform/dialogs.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/modal_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace platform;

namespace {

// What the dialog looked like when it came up.
struct Seen
{
    QString title;
    QString text;
    Qt::WindowModality modality = Qt::NonModal;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton for an input dialog, and for a message box that has no default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    QString field;
    int width = 0;
    // A QPointer turns null if the form is destroyed, so a later comparison never reads a dangling
    // address.
    QPointer<QWidget> owner;
    QPointer<QWindow> transientParent;
};

// The least width that shows the whole title in a usual title bar: the title in a bold 11-point
// font, as desktops draw titles, beside three buttons of 28 pixels, with 12 at each end.
int titleBarNeeds(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    // A font sized in pixels reports a point size of -1, so the maximum also turns that case into
    // 11 points.
    font.setPointSizeF(qMax(font.pointSizeF(), 11.0));
    // The fixed part is 3 * 28 + 2 * 12 = 108 pixels, and the width of the title's text comes on
    // top.
    return QFontMetrics(font).horizontalAdvance(title) + 3 * 28 + 2 * 12;
}

// Waits for the next modal dialog, notes what it shows, then lets answer close it.
void whenDialogOpens(Seen &seen, std::function<void(QWidget *)> answer)
{
    // This only arms the watcher, so call it before the call that opens the dialog. The seen
    // object is captured by reference and must outlive the dialog, while answer is copied because
    // the parameter is gone by the time the dialog appears.
    test_support::whenNextModalDialogOpens([&seen, answer](QWidget *dialog) {
        seen.title = dialog->windowTitle();
        seen.modality = dialog->windowModality();
        seen.width = dialog->width();
        seen.owner = dialog->parentWidget();
        // A widget has a window handle only once its native window exists, which holds here
        // because the dialog is already open.
        seen.transientParent = dialog->windowHandle()->transientParent();
        if (auto *message = qobject_cast<QMessageBox *>(dialog)) {
            seen.text = message->text();
            seen.icon = message->icon();
            seen.buttons = message->standardButtons();
            // defaultButton() gives a button object, which standardButton() turns back into its
            // enum value, or NoButton when there is none.
            seen.defaultButton = message->standardButton(message->defaultButton());
            seen.format = message->textFormat();
        } else if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            seen.text = input->labelText();
            // Read before the answer types anything, so it holds the text the field opened with.
            seen.field = input->textValue();
        }
        // Comes last because answering closes the dialog, and what it showed has to be noted while
        // it is still up.
        answer(dialog);
    });
}

// The dialog must be a QMessageBox that has this button: the cast gives null for another kind of
// dialog, and button() gives null for a button it lacks.
void press(QWidget *dialog, QMessageBox::StandardButton which)
{
    QTest::mouseClick(qobject_cast<QMessageBox *>(dialog)->button(which), Qt::LeftButton);
}

// The ways a user answers the exit question.
enum class Answer { YesButton, NoButton, Enter, Escape, TitleBarClose };

} // namespace

// Lets QVariant carry the type, which a test data column needs. The macro has to stand at global
// scope, so it follows the closed unnamed namespace.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(MessageBoxResult)

class TstDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name without that
    // ending once for each row.
    void yesNoDialog_data();
    void yesNoDialog();
    void criticalDialog_data();
    void criticalDialog();
    void inputDialog_data();
    void inputDialog();
    void dialogBelongsToItsForm_data();
    void dialogBelongsToItsForm();
};

void TstDialogs::yesNoDialog_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<MessageBoxResult>("result");
    QTest::newRow("Yes") << Answer::YesButton << MessageBoxResult::Yes;
    QTest::newRow("No") << Answer::NoButton << MessageBoxResult::No;
    QTest::newRow("Enter takes the default, Yes") << Answer::Enter << MessageBoxResult::Yes;
    QTest::newRow("Escape is No") << Answer::Escape << MessageBoxResult::No;
    QTest::newRow("closed from its title bar is No")
        << Answer::TitleBarClose << MessageBoxResult::No;
}

// Arms the answer, opens the exit question, then checks both the result and the look noted in
// seen, so each way of answering also checks the title, buttons and width.
void TstDialogs::yesNoDialog()
{
    QFETCH(Answer, answer);
    QFETCH(MessageBoxResult, result);
    Seen seen;
    whenDialogOpens(seen, [answer](QWidget *dialog) {
        switch (answer) {
        case Answer::YesButton:
            press(dialog, QMessageBox::Yes);
            break;
        case Answer::NoButton:
            press(dialog, QMessageBox::No);
            break;
        case Answer::Enter:
            // Sent to the dialog and not to the Yes button, so it is the dialog's handling of its
            // default button that has to produce Yes.
            QTest::keyClick(dialog, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Answer::TitleBarClose:
            // Takes the same close event path as the title bar's button, with no button of the box
            // pressed.
            dialog->close();
        }
    });
    const std::optional<MessageBoxResult> pressed
        = test_support::messageBoxAnswer(QStringLiteral("Are you sure, you want to Exit"),
            MessageBoxStyle::YesNo, QStringLiteral("::Exit"));
    // QVERIFY leaves the test on failure, so the optional is not dereferenced when it is empty.
    QVERIFY(pressed);
    QCOMPARE(*pressed, result);
    QCOMPARE(seen.title, QStringLiteral("::Exit"));
    QCOMPARE(seen.text, QStringLiteral("Are you sure, you want to Exit"));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    // Compares the whole set, so an additional button fails as surely as a lacking one.
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QVERIFY2(seen.width >= titleBarNeeds(seen.title), qPrintable(QString::number(seen.width)));
}

void TstDialogs::criticalDialog_data()
{
    QTest::addColumn<bool>("close"); // closed from its title bar, else OK pressed
    QTest::newRow("OK") << false;
    QTest::newRow("closed from its title bar") << true;
}

// Both rows expect Ok: with a single button, closing the box from its title bar counts as pressing
// it.
void TstDialogs::criticalDialog()
{
    QFETCH(bool, close);
    Seen seen;
    whenDialogOpens(seen, [close](QWidget *dialog) {
        if (close)
            dialog->close();
        else
            press(dialog, QMessageBox::Ok);
    });
    // Text from the user must show as typed, never as markup.
    const std::optional<MessageBoxResult> pressed = test_support::messageBoxAnswer(
        QStringLiteral("<b>Overflow</b>"), MessageBoxStyle::Critical, QStringLiteral("time"));
    QVERIFY(pressed);
    QCOMPARE(*pressed, MessageBoxResult::Ok);
    QCOMPARE(seen.title, QStringLiteral("time"));
    QCOMPARE(seen.text, QStringLiteral("<b>Overflow</b>"));
    // text() returns the string as it was set even when it is rendered as rich text, so this check
    // is the one that shows the tags appear literally.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The report's title is the program's name, four letters that a narrow dialog shows as "…".
    QVERIFY2(seen.width >= titleBarNeeds(seen.title), qPrintable(QString::number(seen.width)));
}

// Cancelling and closing give the empty text, the same as OK with nothing typed, so a caller
// cannot tell these apart by the text.
void TstDialogs::inputDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // what answers: Return, Escape, or 0 to close from the title bar
    QTest::addColumn<QString>("result");
    QTest::newRow("typed and OK") << QStringLiteral("1992") << int(Qt::Key_Return)
                                  << QStringLiteral("1992");
    // The blanks on both sides must come back, so the answer is not trimmed on its way to the
    // caller.
    QTest::newRow("spaces kept") << QStringLiteral(" 1992 ") << int(Qt::Key_Return)
                                 << QStringLiteral(" 1992 ");
    QTest::newRow("nothing typed, OK") << QString() << int(Qt::Key_Return) << QString();
    QTest::newRow("typed, then Cancel")
        << QStringLiteral("1992") << int(Qt::Key_Escape) << QString();
    QTest::newRow("typed, then closed from its title bar")
        << QStringLiteral("1992") << 0 << QString();
}

void TstDialogs::inputDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, result);
    Seen seen;
    whenDialogOpens(seen, [typed, key](QWidget *dialog) {
        auto *field = dialog->findChild<QLineEdit *>();
        // An empty string sends no keys, which leaves the field untouched in the row where nothing
        // is typed.
        QTest::keyClicks(field, typed);
        if (key)
            QTest::keyClick(field, Qt::Key(key));
        else
            dialog->close();
    });
    const std::optional<QString> answer = test_support::inputDialogAnswer(
        QStringLiteral("In what year?"), test_support::answerTitle);
    QVERIFY(answer);
    QCOMPARE(*answer, result);
    QCOMPARE(seen.title, test_support::answerTitle);
    QCOMPARE(seen.text, QStringLiteral("In what year?"));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.field, QString()); // the entry field starts empty
    QVERIFY2(seen.width >= titleBarNeeds(seen.title), qPrintable(QString::number(seen.width)));
}

// With no window active, a single form on screen still becomes the owner, but two forms leave the
// choice open and the dialog gets none. Owner numbers index the forms in the order shown, so with
// two forms the active one is 1.
void TstDialogs::dialogBelongsToItsForm_data()
{
    QTest::addColumn<int>("kind"); // 0 Yes/No dialog, 1 error report, 2 input dialog
    QTest::addColumn<int>("forms"); // forms on screen, the last one shown active
    QTest::addColumn<bool>("active"); // whether a window is active when the dialog opens
    QTest::addColumn<int>("owner"); // the form expected to own the dialog, -1 none
    QTest::newRow("Yes/No dialog, the active of two forms") << 0 << 2 << true << 1;
    QTest::newRow("error report, the active of two forms") << 1 << 2 << true << 1;
    QTest::newRow("input dialog, the active of two forms") << 2 << 2 << true << 1;
    QTest::newRow("no window active: the one form on screen") << 2 << 1 << false << 0;
    QTest::newRow("no window active, two forms: no owner") << 0 << 2 << false << -1;
}

void TstDialogs::dialogBelongsToItsForm()
{
    QFETCH(int, kind);
    QFETCH(int, forms);
    QFETCH(bool, active);
    QFETCH(int, owner);
    // Owns the forms until the test ends, so they outlive the dialog and the pointers noted in
    // seen can still be compared afterwards.
    std::vector<std::unique_ptr<QWidget>> shown;
    for (int i = 0; i < forms; ++i) {
        shown.push_back(std::make_unique<QWidget>());
        shown.back()->show();
        // The form needs its native window on screen before a dialog can be placed above it.
        QVERIFY(QTest::qWaitForWindowExposed(shown.back().get()));
    }
    shown.back()->activateWindow();
    // Activation arrives asynchronously. Waiting for it first keeps a late activation from undoing
    // the reset to no active window below.
    QTRY_COMPARE(QApplication::activeWindow(), shown.back().get());
    if (!active)
        QApplication::setActiveWindow(nullptr);

    Seen seen;
    whenDialogOpens(seen, [](QWidget *dialog) {
        // Picks the default button where there is one, which is Yes in the exit question, and
        // falls back to OK. Which button answers does not matter here, only that the dialog
        // closes.
        if (auto *message = qobject_cast<QMessageBox *>(dialog))
            message
                ->button(message->defaultButton()
                        ? message->standardButton(message->defaultButton())
                        : QMessageBox::Ok)
                ->click();
        else
            QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    // The Qt Test macros expand to a single statement, so they can stand in an if and else without
    // braces.
    if (kind == 2)
        QVERIFY(test_support::inputDialogAnswer(
            QStringLiteral("In what year?"), QStringLiteral(" Please Enter")));
    else
        QVERIFY(test_support::messageBoxAnswer(QStringLiteral("Overflow"),
            kind == 0 ? MessageBoxStyle::YesNo : MessageBoxStyle::Critical,
            QStringLiteral("time")));

    // The test for a negative owner must come before the cast, since -1 as a size_t would index
    // far past the end.
    QWidget *expected = owner < 0 ? nullptr : shown[std::size_t(owner)].get();
    QCOMPARE(seen.owner.data(), expected);
    // What the platform keeps the dialog above: the form's own window.
    QCOMPARE(seen.transientParent.data(), expected ? expected->windowHandle() : nullptr);
}

// Supplies a main() that creates the QApplication and runs the slots. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
