// Huge texts in the two text boxes: each box takes a text of 10 000, 100 000 and 1 000 000
// characters by paste (Ctrl+A, then Ctrl+V from the clipboard) and through the accessibility
// interface (what a screen reader's "set text" does), then is painted, has its caret moved to the
// end and back, and gets one press. Prints the time of each step per character; every column must
// stay flat as the text grows (within a factor of 2), or some step is worse than linear.
//
// Usage: bench_paste [largest size [smallest size]]   (offscreen unless QT_QPA_PLATFORM says
// otherwise)
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "support/fake_dialogs.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A text of n characters from a repeated pattern, after a leading hour the conversion reads.
QString hugeText(qsizetype n, QStringView pattern)
{
    QString text = QStringLiteral("12");
    text.reserve(n);
    while (text.size() < n)
        text.append(pattern);
    text.truncate(n);
    return text;
}

void setByPaste(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// What AT-SPI's SetTextContents does.
void setByAccessibility(QWidget *box, const QString &text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    if (!iface || !iface->editableTextInterface() || !iface->textInterface()) {
        std::fprintf(stderr, "bench_paste: %s has no editable text interface\n",
            qPrintable(box->objectName()));
        std::exit(1);
    }
    iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(), text);
}

double seconds(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Box
{
    const char *name;
    std::function<QWidget *()> show; // shows the window, returns the box
    std::function<qsizetype(QWidget *)> length;
    std::function<void()> press; // the letter count; India to UK
};

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // The offscreen platform cannot raise windows; say nothing about it in the table.
        if (type != QtDebugMsg && !message.contains(QStringLiteral("does not support raise")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype largest = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const qsizetype smallest = argc > 2 ? std::atoll(argv[2]) : 10000;

    const QList<Box> boxes {
        { "name",
            [] {
                frmRestart().show();
                return static_cast<QWidget *>(frmRestart().nameEdit());
            },
            [](QWidget *w) { return qsizetype(static_cast<QLineEdit *>(w)->text().size()); },
            [] { QTest::mouseClick(frmRestart().backwardsButton(), Qt::LeftButton); } },
        { "hour",
            [] {
                frmForm1().show();
                return static_cast<QWidget *>(frmForm1().hourEdit());
            },
            [](QWidget *w) {
                return qsizetype(
                    static_cast<QPlainTextEdit *>(w)->document()->characterCount() - 1);
            },
            [] {
                QTest::mouseClick(frmForm1().conversionButton(u"India to UK"), Qt::LeftButton);
            } },
    };
    const struct
    {
        const char *name;
        void (*set)(QWidget *, const QString &);
    } routes[] = { { "paste", setByPaste }, { "accessibility", setByAccessibility } };
    const struct
    {
        const char *name;
        QString pattern;
    } texts[]
        = { { "one word", QStringLiteral("abcdefghij") }, { "words", QStringLiteral(" pm abcd") } };

    std::printf("%-5s %-13s %-8s %9s | ns per character: %8s %8s %8s %8s\n", "box", "route", "text",
        "chars", "set", "paint", "caret", "press");
    for (const Box &box : boxes) {
        for (const auto &route : routes) {
            for (const auto &kind : texts) {
                for (qsizetype n = smallest; n <= largest; n *= 10) {
                    test_support::FakeDialogs dialogs;
                    frame::Program program;
                    program.setEndAction([](int) {});
                    QWidget *w = box.show();
                    QWidget *window = w->window();
                    if (!QTest::qWaitForWindowExposed(window))
                        return 1;
                    const QString text = hugeText(n, kind.pattern);
                    const double set = seconds([&] { route.set(w, text); });
                    if (box.length(w) != n) {
                        std::fprintf(stderr, "bench_paste: the %s box holds %lld of %lld\n",
                            box.name, static_cast<long long>(box.length(w)),
                            static_cast<long long>(n));
                        return 1;
                    }
                    const double paint = seconds([&] { window->repaint(); });
                    const double caret = seconds([&] {
                        w->setFocus();
                        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
                        QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
                        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
                        window->repaint();
                    });
                    const double press = seconds([&] {
                        box.press();
                        window->repaint();
                    });
                    const double per = 1e9 / double(n);
                    std::printf("%-5s %-13s %-8s %9lld | %17s %8.1f %8.1f %8.1f %8.1f\n", box.name,
                        route.name, kind.name, static_cast<long long>(n), "", set * per,
                        paint * per, caret * per, press * per);
                    std::fflush(stdout);
                }
            }
        }
    }
    return 0;
}
