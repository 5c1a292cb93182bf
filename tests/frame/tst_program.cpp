// The frame: default instances, loading and unloading, the hand-over, the end of the program and
// the error policy, with small forms of the test's own.
#include "core/runtime_error.h"
#include "frame/program.h"
#include "platform/dialogs.h"
#include "support/fake_dialogs.h"
#include "support/program_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// What happened, in order: reports shown and ends of the program.
QStringList events;

using test_support::DialogCall;

// A form with a text box and a button; what its click and load handlers do is up to the test.
class TestForm : public frame::Form
{
public:
    QPointer<QLineEdit> edit;
    QPointer<QPushButton> button;
    std::function<void()> clickAction;
    std::function<void()> loadAction;
    int builds = 0;
    int loads = 0;

protected:
    void build(QWidget *window) override
    {
        ++builds;
        edit = new QLineEdit(QStringLiteral("design text"), window);
        button = new QPushButton(QStringLiteral("&Go"), window);
        button->move(0, 40);
        onClick(button.data(), &TestForm::clicked);
    }
    void onLoad() override
    {
        ++loads;
        if (loadAction)
            loadAction();
    }

private:
    void clicked()
    {
        if (clickAction)
            clickAction();
    }
};

// Distinct form types, each with its own default instance.
class FormA final : public TestForm
{ };
class FormB final : public TestForm
{ };

// Windows still waiting for their deferred delete go now.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int visibleWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

enum class Failure { Overflow, FloatingPoint, InvalidArgument, StdException, OutOfMemory, Unknown };

[[noreturn]] void fail(Failure failure)
{
    switch (failure) {
    case Failure::Overflow:
        core::raiseOverflow();
    case Failure::FloatingPoint:
        core::raiseFloatingPointOverflow();
    case Failure::InvalidArgument:
        core::raiseInvalidArgument();
    case Failure::StdException:
        throw std::runtime_error("toolkit operation failed");
    case Failure::OutOfMemory:
        throw std::bad_alloc();
    case Failure::Unknown:
        throw 42;
    }
    throw 0;
}

// The ways a press reaches a button.
enum class Route { Accessibility, Click, AnimatedClick, AccessKey, Mouse };

// False when the route is not there: for QVERIFY at the caller, since a check in here, or in the
// timer callback that calls it, would leave only this function and the test would go on.
[[nodiscard]] bool press(QAbstractButton *button, Route route)
{
    switch (route) {
    case Route::Accessibility: {
        // What a screen reader or voice control does: the button's own press action.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        if (!accessible || !accessible->actionInterface())
            return false;
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    case Route::Click:
        button->click();
        break;
    case Route::AnimatedClick:
        button->animateClick();
        break;
    // Through the window system, as a real keyboard or mouse delivers them.
    case Route::AccessKey:
        QTest::keyClick(button->window()->windowHandle(), Qt::Key_G, Qt::AltModifier);
        break;
    case Route::Mouse:
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
            button->mapTo(button->window(), button->rect().center()));
        break;
    }
    return true;
}

// The modal dialogs a press can come in behind.
enum class Dialog { Input, Message, ErrorReport };

// What a handler does to open the dialog of that kind; finished is set once its answer has run.
void openDialog(frame::Program &program, Dialog dialog, bool &finished)
{
    switch (dialog) {
    case Dialog::Input:
        program.inputDialog(QStringLiteral("Prompt"), QStringLiteral("Ask"),
            [&finished](const QString &) { finished = true; });
        break;
    case Dialog::Message:
        program.messageBox(QStringLiteral("Sure?"), platform::MessageBoxStyle::YesNo,
            QStringLiteral("Ask"), [&finished](platform::MessageBoxResult) { finished = true; });
        break;
    case Dialog::ErrorReport:
        core::raiseOverflow();
    }
}

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Dialog)

class TstProgram
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void defaultInstanceIsCreatedOnceAndKept();
    void loadBuildsAndUnloadDestroys();
    void windowIsAFrameWithItsTitle();
    void handlerOutlivesUnloadingItsOwnForm();
    void handOverLoadsTargetWhileCurrentIsShown();
    void lastUnloadEndsTheProgram();
    void endFromAHandlerStopsIt();

    void errorInClickHandler_data();
    void errorInClickHandler();
    void programGoesOnAfterAReportedError();
    void clickDeliveredDuringAHandlerIsItsOwnHandler();
    void pressBehindAModalDialogDoesNothing_data();
    void pressBehindAModalDialogDoesNothing();
    void pressWhileADialogAwaitsItsAnswerDoesNothing_data();
    void pressWhileADialogAwaitsItsAnswerDoesNothing();
    void fatalErrorEndsOnceItsReportIsClosed();
    void errorInTargetLoadHandlerLeavesNoHalfLoadedForm_data();
    void errorInTargetLoadHandlerLeavesNoHalfLoadedForm();
    void errorInFirstLoadReportsThenEnds_data();
    void errorInFirstLoadReportsThenEnds();

    // Leaves the test's event loop through QCoreApplication::exit, which refuses every later
    // QEventLoop::exec() of the run: keep it last.
    void closingTheLastWindowFromItsTitleBarEnds();
};

void TstProgram::init()
{
    events.clear();
    startProgram([](int code) { events.append(QStringLiteral("end %1").arg(code)); });
    m_dialogs->onCall
        = [](const DialogCall &call) { events.append(QStringLiteral("report ") + call.prompt); };
}

void TstProgram::cleanup()
{
    stopProgram();
    QCOMPARE(visibleWindows(), 0);
}

void TstProgram::defaultInstanceIsCreatedOnceAndKept()
{
    FormA &a = m_program->instance<FormA>();
    QCOMPARE(&m_program->instance<FormA>(), &a);
    QVERIFY(static_cast<void *>(&m_program->instance<FormB>()) != static_cast<void *>(&a));
    // Creating an instance does not load it.
    QVERIFY(!a.isLoaded());
    QCOMPARE(a.window(), nullptr);
    QCOMPARE(a.builds, 0);
    QCOMPARE(m_program->loadedForms(), 0);

    m_program->instance<FormB>().show();
    a.show();
    a.unload();
    flushDeletes();
    QCOMPARE(&m_program->instance<FormA>(), &a);
}

void TstProgram::loadBuildsAndUnloadDestroys()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    b.show(); // keeps the program running while a comes and goes

    a.show();
    QVERIFY(a.isLoaded());
    QVERIFY(a.window()->isVisible());
    QCOMPARE(a.builds, 1);
    QCOMPARE(a.loads, 1);
    QCOMPARE(m_program->loadedForms(), 2);

    // Loading a loaded form neither rebuilds it nor runs its load handler again.
    a.load();
    a.show();
    QCOMPARE(a.builds, 1);
    QCOMPARE(a.loads, 1);

    a.edit->setText(QStringLiteral("typed"));
    const QPointer<QWidget> oldWindow = a.window();
    const QPointer<QLineEdit> oldEdit = a.edit;
    a.unload();
    QVERIFY(!a.isLoaded());
    QCOMPARE(a.window(), nullptr);
    QCOMPARE(m_program->loadedForms(), 1);
    QVERIFY(!oldWindow.isNull());
    QVERIFY(!oldWindow->isVisible()); // gone from the screen at once
    flushDeletes();
    QVERIFY(oldWindow.isNull());
    QVERIFY(oldEdit.isNull());

    a.unload(); // unloading an unloaded form changes nothing
    QCOMPARE(m_program->loadedForms(), 1);

    a.show();
    QCOMPARE(a.builds, 2);
    QCOMPARE(a.loads, 2);
    QVERIFY(a.window() != nullptr);
    QCOMPARE(a.edit->text(), QStringLiteral("design text"));
    QVERIFY(m_ends.isEmpty());
}

// As screen readers see it: a frame named by its title, holding the window's controls; and so
// again for the window a reload builds.
void TstProgram::windowIsAFrameWithItsTitle()
{
    FormA &a = m_program->instance<FormA>();
    m_program->instance<FormB>().show(); // keeps the program running while a reloads
    for (const QString &title : { QStringLiteral("First"), QStringLiteral("Reloaded") }) {
        a.show();
        a.window()->setWindowTitle(title);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(a.window());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), title);
        QCOMPARE(window->childCount(), 2);
        QCOMPARE(window->child(0)->role(), QAccessible::EditableText);
        QCOMPARE(window->child(1)->role(), QAccessible::Button);
        QCOMPARE(window->child(1)->parent(), window);
        a.unload();
        flushDeletes();
    }
    // The forms' own windows only: another top-level widget is what Qt makes of it.
    QWidget other;
    QCOMPARE(QAccessible::queryAccessibleInterface(&other)->role(), QAccessible::Client);
}

void TstProgram::handlerOutlivesUnloadingItsOwnForm()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    b.show();
    a.show();
    QString readAfterUnload;
    bool returned = false;
    a.clickAction = [&] {
        a.edit->setText(QStringLiteral("typed"));
        a.unload();
        // The form and the controls of the running handler are still there.
        readAfterUnload = a.edit->text();
        returned = true;
    };
    const QPointer<QWidget> window = a.window();
    QTest::mouseClick(a.button, Qt::LeftButton);
    QVERIFY(returned);
    QCOMPARE(readAfterUnload, QStringLiteral("typed"));
    QVERIFY(!a.isLoaded());
    QVERIFY(!window.isNull());
    flushDeletes();
    QVERIFY(window.isNull());
    QVERIFY(a.edit.isNull());
    QCOMPARE(m_program->loadedForms(), 1);
    QVERIFY(m_dialogs->calls.isEmpty());
}

void TstProgram::handOverLoadsTargetWhileCurrentIsShown()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    bool currentLoaded = false;
    bool currentVisible = false;
    int loadedDuringLoad = 0;
    b.loadAction = [&] {
        currentLoaded = a.isLoaded();
        currentVisible = a.window() && a.window()->isVisible();
        loadedDuringLoad = m_program->loadedForms();
    };
    bool ranToTheEnd = false;
    a.clickAction = [&] {
        m_program->handOver(a, b);
        ranToTheEnd = true;
    };
    QTest::mouseClick(a.button, Qt::LeftButton);

    QVERIFY(currentLoaded);
    QVERIFY(currentVisible);
    QCOMPARE(loadedDuringLoad, 2);
    QVERIFY(ranToTheEnd);
    QVERIFY(!a.isLoaded());
    QVERIFY(b.isLoaded());
    QVERIFY(b.window()->isVisible());
    // The final load of the sequence finds the target loaded.
    QCOMPARE(b.builds, 1);
    QCOMPARE(b.loads, 1);
    QCOMPARE(m_program->loadedForms(), 1);
    flushDeletes();
    QCOMPARE(visibleWindows(), 1);
    QVERIFY(m_ends.isEmpty());

    // And back: the form that was left is built afresh.
    b.clickAction = [&] { m_program->handOver(b, a); };
    QTest::mouseClick(b.button, Qt::LeftButton);
    QVERIFY(a.isLoaded());
    QCOMPARE(a.builds, 2);
    QCOMPARE(m_program->loadedForms(), 1);
    flushDeletes();
    QCOMPARE(visibleWindows(), 1);
    QVERIFY(m_ends.isEmpty());
}

void TstProgram::lastUnloadEndsTheProgram()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    b.show();

    // Not the last one: the program goes on.
    b.unload();
    QVERIFY(!b.isLoaded());
    QVERIFY(m_ends.isEmpty());
    QVERIFY(!m_program->hasEnded());

    a.unload();
    QVERIFY(!a.isLoaded());
    QCOMPARE(m_ends, QList<int>({ 0 }));
    QVERIFY(m_program->hasEnded());
    QCOMPARE(m_program->exitCode(), 0);
    QVERIFY(m_dialogs->calls.isEmpty()); // no question, no report
}

void TstProgram::endFromAHandlerStopsIt()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    b.show();
    QStringList steps;
    a.clickAction = [&] {
        steps << QStringLiteral("before");
        m_program->end();
        steps << QStringLiteral("after");
    };
    QPointer<QPushButton> button = a.button;
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(steps, QStringList({ QStringLiteral("before") }));
    QCOMPARE(m_ends, QList<int>({ 0 }));
    QCOMPARE(m_program->exitCode(), 0);
    // Every window goes at once.
    QVERIFY(!a.isLoaded());
    QVERIFY(!b.isLoaded());
    QCOMPARE(visibleWindows(), 0);
    QVERIFY(m_dialogs->calls.isEmpty());

    // Nothing runs after the end, not even a click still queued for a dying window.
    if (button)
        button->click();
    QCOMPARE(steps.size(), 1);
    QCOMPARE(m_ends.size(), 1);
}

void TstProgram::errorInClickHandler_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("ends");
    // Errors of the program's own steps on what the user typed: reported, the program goes on.
    QTest::newRow("overflow") << Failure::Overflow << QStringLiteral("Overflow") << false;
    QTest::newRow("floating point")
        << Failure::FloatingPoint << QStringLiteral("Overflow") << false;
    QTest::newRow("invalid argument")
        << Failure::InvalidArgument << QStringLiteral("Invalid procedure call or argument")
        << false;
    // Anything else: reported, then the program ends.
    QTest::newRow("standard exception")
        << Failure::StdException << QStringLiteral("toolkit operation failed") << true;
    QTest::newRow("out of memory") << Failure::OutOfMemory << QString() << true;
    QTest::newRow("unknown") << Failure::Unknown << QString() << true;
}

void TstProgram::errorInClickHandler()
{
    QFETCH(Failure, failure);
    QFETCH(QString, report);
    QFETCH(bool, ends);
    FormA &a = m_program->instance<FormA>();
    a.show();
    QStringList steps;
    a.clickAction = [&] {
        steps << QStringLiteral("before");
        fail(failure);
        a.edit->setText(QStringLiteral("changed"));
        steps << QStringLiteral("after");
    };
    QTest::mouseClick(a.button, Qt::LeftButton);

    QCOMPARE(steps, QStringList({ QStringLiteral("before") }));
    QCOMPARE(m_dialogs->calls.size(), 1);
    const DialogCall shown = m_dialogs->calls.front();
    // Out of memory and unknown failures need only say something.
    QVERIFY(!shown.prompt.isEmpty());
    QCOMPARE(m_dialogs->shown(),
        QStringList { test_support::errorReport(report.isEmpty() ? shown.prompt : report) });
    if (ends) {
        // The report comes first; the program ends once it is closed.
        QCOMPARE(events,
            QStringList({ QStringLiteral("report ") + shown.prompt, QStringLiteral("end 1") }));
        QCOMPARE(m_program->exitCode(), 1);
        QVERIFY(!a.isLoaded());
        QCOMPARE(visibleWindows(), 0);
    } else {
        QVERIFY(m_ends.isEmpty());
        QVERIFY(!m_program->hasEnded());
        QVERIFY(a.isLoaded());
        QVERIFY(a.window()->isVisible());
        QCOMPARE(a.edit->text(), QStringLiteral("design text"));
    }
}

void TstProgram::programGoesOnAfterAReportedError()
{
    FormA &a = m_program->instance<FormA>();
    a.show();
    int clicks = 0;
    a.clickAction = [&] {
        ++clicks;
        core::raiseOverflow();
    };
    // Each click is a handler of its own: every one of them reports, none is taken for nested.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(a.button, Qt::LeftButton);
    QCOMPARE(clicks, 3);
    QCOMPARE(m_dialogs->calls.size(), 3);

    FormB &b = m_program->instance<FormB>();
    a.clickAction = [&] { m_program->handOver(a, b); };
    QTest::mouseClick(a.button, Qt::LeftButton);
    QVERIFY(b.isLoaded());
    QVERIFY(!a.isLoaded());
    QCOMPARE(m_program->loadedForms(), 1);
    QVERIFY(m_ends.isEmpty());
}

// A click delivered while another handler runs (no modal dialog open) is a handler of its own, and
// its error must not stop the running one.
void TstProgram::clickDeliveredDuringAHandlerIsItsOwnHandler()
{
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    b.show();
    bool outerFinished = false;
    b.clickAction = [] { core::raiseOverflow(); };
    a.clickAction = [&] {
        b.button->click();
        outerFinished = true;
    };
    QTest::mouseClick(a.button, Qt::LeftButton);
    QCOMPARE(
        m_dialogs->shown(), QStringList { test_support::errorReport(QStringLiteral("Overflow")) });
    QVERIFY(outerFinished);
    QVERIFY(!m_program->hasEnded());
}

void TstProgram::pressBehindAModalDialogDoesNothing_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<Route>("route");
    const std::pair<const char *, Dialog> kinds[] = { { "input dialog", Dialog::Input },
        { "message box", Dialog::Message }, { "error report", Dialog::ErrorReport } };
    const std::pair<const char *, Route> routes[]
        = { { "accessibility press", Route::Accessibility }, { "click", Route::Click },
              { "animated click", Route::AnimatedClick }, { "access key", Route::AccessKey },
              { "mouse", Route::Mouse } };
    for (const auto &[dialogName, dialog] : kinds)
        for (const auto &[routeName, route] : routes)
            QTest::addRow("%s, %s", dialogName, routeName) << dialog << route;
}

// While a modal dialog is open, a press on a button of any window behind it, also the one whose
// handler waits in the dialog, runs nothing; the dialog goes on as before.
void TstProgram::pressBehindAModalDialogDoesNothing()
{
    QFETCH(Dialog, dialog);
    QFETCH(Route, route);
    m_dialogs.reset(); // the real dialogs
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    b.show();
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(a.window()));
    QVERIFY(QTest::qWaitForWindowExposed(b.window()));

    int aRuns = 0;
    int bRuns = 0;
    bool aFinished = false;
    a.clickAction = [&] {
        if (++aRuns > 1)
            return; // a second dialog would hold this test
        openDialog(*m_program, dialog, aFinished);
    };
    b.clickAction = [&] {
        ++bRuns;
        b.edit->setText(QStringLiteral("changed"));
    };

    bool sawDialog = false;
    bool pressed = false;
    int windowsWithDialog = 0;
    bool closedBehind = true;
    a.button->click();
    [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        sawDialog = QTest::qWaitForWindowExposed(modal);
        windowsWithDialog = visibleWindows();
        pressed = press(a.button, route) && press(b.button, route);
        // Nor does a window behind go when asked to close.
        closedBehind = b.window()->close();
        // Long enough for an animated click to have fired.
        QTest::qWait(300);
        if (QApplication::activeModalWidget() == modal)
            qobject_cast<QDialog *>(modal)->reject();
    }();
    QVERIFY(waitForDialogsAnswered());

    QVERIFY(sawDialog);
    QVERIFY(pressed);
    QCOMPARE(windowsWithDialog, 3);
    QCOMPARE(aRuns, 1);
    QCOMPARE(bRuns, 0);
    QVERIFY(!closedBehind);
    QVERIFY(b.isLoaded());
    QCOMPARE(b.edit->text(), QStringLiteral("design text"));
    // The dialog in front went on: its handler got its answer and ran to its end.
    QCOMPARE(aFinished, dialog != Dialog::ErrorReport);
    QVERIFY(m_ends.isEmpty());
    QCOMPARE(visibleWindows(), 2);

    // Once the dialog is closed the same press works again.
    b.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.window()));
    QVERIFY(press(b.button, route));
    QTRY_COMPARE(bRuns, 1);
    QCOMPARE(b.edit->text(), QStringLiteral("changed"));
}

void TstProgram::pressWhileADialogAwaitsItsAnswerDoesNothing_data()
{
    pressBehindAModalDialogDoesNothing_data();
}

// The same with dialogs that Qt does not know for modal: no handler waits in a dialog to hold the
// windows back, so the frame itself holds every press until the dialog's answer has come.
void TstProgram::pressWhileADialogAwaitsItsAnswerDoesNothing()
{
    QFETCH(Dialog, dialog);
    QFETCH(Route, route);
    m_dialogs->hold = true;
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    b.show();
    a.show();
    QVERIFY(QTest::qWaitForWindowActive(a.window()));

    int aRuns = 0;
    int bRuns = 0;
    bool aFinished = false;
    a.clickAction = [&] {
        ++aRuns;
        openDialog(*m_program, dialog, aFinished);
    };
    b.clickAction = [&] { ++bRuns; };

    a.button->click();
    QCOMPARE(m_dialogs->calls.size(), 1);
    QVERIFY(m_program->dialogOpen());
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    // Each window active as its button is pressed, so that its access key is its own.
    for (TestForm *form : { static_cast<TestForm *>(&a), static_cast<TestForm *>(&b) }) {
        form->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QVERIFY(press(form->button, route));
    }
    QTest::qWait(300); // an animated click fires after 100 ms
    QCOMPARE(aRuns, 1);
    QCOMPARE(bRuns, 0);
    // Nor does a window go when asked to close.
    QVERIFY(!b.window()->close());
    QVERIFY(b.isLoaded());
    QVERIFY(!aFinished);

    QVERIFY(m_dialogs->answerHeld());
    QCOMPARE(aFinished, dialog != Dialog::ErrorReport);
    QVERIFY(!m_program->dialogOpen());
    QVERIFY(m_ends.isEmpty());
    // The answer in, the same press works again.
    QVERIFY(press(b.button, route));
    QTRY_COMPARE(bRuns, 1);
}

// After a failure that ends the program, its report is on screen and the windows behind it; the
// program ends once the report is closed, and nothing runs before: no press, no handler.
void TstProgram::fatalErrorEndsOnceItsReportIsClosed()
{
    m_dialogs.reset(); // the real dialogs
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    b.show();
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(a.window()));
    a.clickAction = [] { fail(Failure::StdException); };
    int bRuns = 0;
    b.clickAction = [&] { ++bRuns; };

    a.button->click();
    QWidget *report = QApplication::activeModalWidget();
    QVERIFY(report);
    QVERIFY(QTest::qWaitForWindowExposed(report));
    QCOMPARE(report->windowTitle(), QStringLiteral("time"));
    QVERIFY(m_ends.isEmpty());
    QVERIFY(!m_program->hasEnded());
    QCOMPARE(visibleWindows(), 3);
    b.button->click();
    bool ranAHandler = false;
    m_program->invoke([&] { ranAHandler = true; });
    QCOMPARE(bRuns, 0);
    QVERIFY(!ranAHandler);

    qobject_cast<QDialog *>(report)->accept();
    QCOMPARE(m_ends, QList<int>({ 1 }));
    QCOMPARE(m_program->exitCode(), 1);
    QVERIFY(!a.isLoaded());
    QVERIFY(!b.isLoaded());
    QTRY_COMPARE(visibleWindows(), 0);
    QVERIFY(!m_program->dialogOpen());
}

void TstProgram::errorInTargetLoadHandlerLeavesNoHalfLoadedForm_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("ends");
    QTest::newRow("overflow") << Failure::Overflow << false;
    QTest::newRow("standard exception") << Failure::StdException << true;
}

void TstProgram::errorInTargetLoadHandlerLeavesNoHalfLoadedForm()
{
    QFETCH(Failure, failure);
    QFETCH(bool, ends);
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    QPointer<QWidget> halfLoaded;
    b.loadAction = [&] {
        halfLoaded = b.window();
        b.edit->setText(QStringLiteral("half"));
        fail(failure);
    };
    bool afterHandOver = false;
    a.clickAction = [&] {
        m_program->handOver(a, b);
        afterHandOver = true;
    };
    QTest::mouseClick(a.button, Qt::LeftButton);

    QCOMPARE(m_dialogs->calls.size(), 1);
    QVERIFY(!afterHandOver);
    QVERIFY(!b.isLoaded());
    QVERIFY(!halfLoaded.isNull() && !halfLoaded->isVisible());
    flushDeletes();
    QVERIFY(halfLoaded.isNull());
    if (ends) {
        QCOMPARE(m_ends, QList<int>({ 1 }));
        return;
    }
    // No window moved: the current form is still the one on screen.
    QVERIFY(m_ends.isEmpty());
    QVERIFY(a.isLoaded());
    QVERIFY(a.window()->isVisible());
    QCOMPARE(m_program->loadedForms(), 1);
    QCOMPARE(visibleWindows(), 1);

    // The next try builds the target afresh.
    b.loadAction = {};
    QTest::mouseClick(a.button, Qt::LeftButton);
    QVERIFY(afterHandOver);
    QVERIFY(b.isLoaded());
    QCOMPARE(b.edit->text(), QStringLiteral("design text"));
    QCOMPARE(m_program->loadedForms(), 1);
}

void TstProgram::errorInFirstLoadReportsThenEnds_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("overflow") << Failure::Overflow;
    QTest::newRow("standard exception") << Failure::StdException;
    QTest::newRow("out of memory") << Failure::OutOfMemory;
}

// The first window fails to load: no window is left, so after the report the program ends, with
// the failure's exit code.
void TstProgram::errorInFirstLoadReportsThenEnds()
{
    QFETCH(Failure, failure);
    FormA &a = m_program->instance<FormA>();
    a.loadAction = [&] { fail(failure); };
    m_program->invoke([&] { a.show(); });

    QVERIFY(!a.isLoaded());
    QCOMPARE(m_program->loadedForms(), 0);
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(events.size(), 2);
    QVERIFY(events[0].startsWith(QStringLiteral("report ")));
    QCOMPARE(events[1], QStringLiteral("end 1"));
    QVERIFY(m_program->hasEnded());
    QCOMPARE(m_program->exitCode(), 1);
}

// Every form's window closes this way, without a question: the one test of it short of the
// end-to-end run.
void TstProgram::closingTheLastWindowFromItsTitleBarEnds()
{
    // The program's own end action, not the test's.
    m_program->setEndAction([](int code) { QCoreApplication::exit(code); });
    FormA &a = m_program->instance<FormA>();
    FormB &b = m_program->instance<FormB>();
    a.show();
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(a.window()));

    // Not the last one: its form is unloaded and the program goes on.
    QVERIFY(b.window()->close());
    QVERIFY(!b.isLoaded());
    QVERIFY(!m_program->hasEnded());

    QEventLoop loop;
    QTimer::singleShot(0, a.window(), [&a] { a.window()->close(); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!a.isLoaded());
    QCOMPARE(m_program->loadedForms(), 0);
    QVERIFY(m_program->hasEnded());
    QCOMPARE(m_program->exitCode(), 0);
    QVERIFY(m_dialogs->calls.isEmpty());
}

QTEST_MAIN(TstProgram)
#include "tst_program.moc"
