// A long run through the real windows and the real dialogs: try-again cycles (Next, three wrong
// answers, OK, "&Restart") and conversions, with accessibility active as when a screen reader is
// running. After a warm-up it prints how much the resident memory and the heap in use grew per
// cycle and per 100 conversions.
//
// Usage: soak [cycles [conversions [warm-up cycles [warm-up conversions]]]]
//   defaults 1000 10000 100 1000; offscreen unless QT_QPA_PLATFORM says otherwise.
//   bench/soak/soak-x11 runs it on a private X server with the accessibility bridge on.
#include "core/conversions.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "platform/design.h"
#include "support/modal_dialogs.h"
#include "time_config.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace {

QString answer; // what the next input dialog is answered

// Answers a program dialog, once drawn as a user would see it: the input dialog with `answer`, a
// message box with its default button (OK).
bool answerDialog(QWidget *modal)
{
    modal->grab();
    if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        input->setTextValue(answer);
        input->accept();
    } else if (auto *dialog = qobject_cast<QMessageBox *>(modal)) {
        dialog->defaultButton() ? dialog->defaultButton()->click() : dialog->accept();
    }
    return true;
}

// A click as the mouse or an access key gives it. (The accessibility interface's press action
// is an animated click that takes 100 ms; the accessible objects are there all the same.)
void press(QAbstractButton *button)
{
    button->click();
}

void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Until the dialogs a press opened have all been answered, and what they led to is done.
void answered()
{
    while (frame::Program::current().dialogOpen())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
}

struct Memory
{
    double rssKiB;
    double heapKiB;
};

Memory memory()
{
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    const struct mallinfo2 info = mallinfo2();
    return { double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0,
        double(info.uordblks + info.hblkhd) / 1024.0 };
}

void tryAgainCycle()
{
    answer = QStringLiteral("wrong");
    press(frmRestart().nextButton());
    answered();
    if (!frmForm2().isLoaded()) {
        std::fprintf(stderr, "soak: the try-again window did not come\n");
        std::exit(1);
    }
    press(frmForm2().restartButton());
    settle();
    if (!frmRestart().isLoaded()) {
        std::fprintf(stderr, "soak: the name window did not come back\n");
        std::exit(1);
    }
}

void conversions(int count)
{
    const auto &table = core::conversionTable();
    for (int i = 0; i < count; ++i) {
        press(frmForm1().conversionButton(table[std::size_t(i) % table.size()].caption));
        if (i % 100 == 99)
            settle();
    }
    settle();
}

void report(const char *what, int count, int per, const Memory &from, const Memory &to)
{
    std::printf("%-12s %6d: resident %+9.1f KiB (%+7.2f KiB per %d), heap in use %+9.1f KiB "
                "(%+7.2f KiB per %d)\n",
        what, count, to.rssKiB - from.rssKiB, (to.rssKiB - from.rssKiB) * per / count, per,
        to.heapKiB - from.heapKiB, (to.heapKiB - from.heapKiB) * per / count, per);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(platform::formFont());
    QApplication::setQuitOnLastWindowClosed(false);
    // What a screen reader being there does: every widget gets its accessible object.
    QAccessible::setActive(true);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && !message.contains(QStringLiteral("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });

    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int presses = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int warmCycles = argc > 3 ? std::atoi(argv[3]) : 100;
    const int warmPresses = argc > 4 ? std::atoi(argv[4]) : 1000;

    const test_support::ModalDialogWatcher answering(&answerDialog, 0);

    frame::Program program;
    program.setEndAction([](int code) { std::exit(code); });
    program.invoke([] { frmRestart().show(); });
    settle();

    const Memory start = memory();
    for (int i = 0; i < warmCycles; ++i)
        tryAgainCycle();
    const Memory warm = memory();
    report("warm-up", warmCycles, 1, start, warm);
    for (int i = 0; i < cycles; ++i)
        tryAgainCycle();
    const Memory cycled = memory();
    report("cycles", cycles, 1, warm, cycled);

    // On to the hour window with the right answer, an hour typed, then the conversions.
    answer = QString::fromUtf16(time_config::expectedAnswer);
    press(frmRestart().nextButton());
    answered();
    if (!frmForm1().isLoaded()) {
        std::fprintf(stderr, "soak: the hour window did not come\n");
        return 1;
    }
    frmForm1().hourEdit()->setPlainText(QStringLiteral("7.5"));
    conversions(warmPresses);
    const Memory converted = memory();
    conversions(presses);
    report("conversions", presses, 100, converted, memory());
    std::printf("resident at the end: %.1f MiB\n", memory().rssKiB / 1024.0);
    return 0;
}
