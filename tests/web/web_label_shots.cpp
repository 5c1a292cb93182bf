// The labels of the scenarios that tests/web/scenarios.py takes through the page, as the Linux
// build draws them on the offscreen platform: scenarios.py finds each of these pictures, pixel for
// pixel, in the page at the label's place, which is how it reads what the page shows.
//
//   web_label_shots OUTPUT-FOLDER NAME
//
// Writes OUTPUT-FOLDER/<step>.png and OUTPUT-FOLDER/texts.txt (one "<step>: <text>" line each,
// and the hour window's title).
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "support/fake_dialogs.h"
#include "time_config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

QString folder;
QString texts;

bool shoot(const QString &step, QLabel *label)
{
    texts += step + QStringLiteral(": ") + label->text() + u'\n';
    return label->grab().toImage().save(folder + u'/' + step + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: web_label_shots OUTPUT-FOLDER NAME\n", stderr);
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);

    bool ok = true;
    {
        test_support::FakeDialogs dialogs;
        dialogs.texts = { QString::fromUtf16(time_config::expectedAnswer) };
        frame::Program program;
        program.setEndAction([](int) {});
        program.invoke([] { frmRestart().show(); });

        // As a person does in the page: the name typed over the box's text, then the three tools.
        QLineEdit *box = frmRestart().nameEdit();
        box->selectAll();
        // QTest types ASCII only: other names come in whole, as an input method commits them.
        if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(box, name);
        else
            box->insert(name);
        QTest::mouseClick(frmRestart().highlightButton(), Qt::LeftButton);
        QTest::mouseClick(frmRestart().countButton(), Qt::LeftButton);
        ok = shoot(QStringLiteral("letters"), frmRestart().resultLabel()) && ok;
        QTest::mouseClick(frmRestart().backwardsButton(), Qt::LeftButton);
        ok = shoot(QStringLiteral("backwards"), frmRestart().resultLabel()) && ok;

        // The right answer, then 5 with two conversions.
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
        QTest::keyClicks(frmForm1().hourEdit(), QStringLiteral("5"));
        for (const auto &[step, button] : { std::pair { "canada_to_india", "Canada to India" },
                 std::pair { "india_to_uk", "India to UK" } }) {
            QPushButton *b = frmForm1().conversionButton(QString::fromLatin1(button));
            if (!b)
                return 1;
            QTest::mouseClick(b, Qt::LeftButton);
            ok = shoot(QString::fromLatin1(step), frmForm1().resultLabel()) && ok;
        }
        // The scenario also reads the window's title, in the page's title and its accessibility
        // tree.
        texts += QStringLiteral("hour_title: ") + frmForm1().window()->windowTitle() + u'\n';
    }
    {
        // Three wrong answers, the try-again window, Restart, and the fresh name form's count.
        test_support::FakeDialogs dialogs;
        dialogs.texts = { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
        frame::Program program;
        program.setEndAction([](int) {});
        program.invoke([] { frmRestart().show(); });
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
        ok = shoot(QStringLiteral("credit"), frmForm2().creditLabel()) && ok;
        ok = shoot(QStringLiteral("wrong"), frmForm2().messageLabel()) && ok;
        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        QTest::mouseClick(frmRestart().countButton(), Qt::LeftButton);
        ok = shoot(QStringLiteral("fresh_letters"), frmRestart().resultLabel()) && ok;
    }

    QFile list(folder + QStringLiteral("/texts.txt"));
    ok = list.open(QIODevice::WriteOnly | QIODevice::Truncate) && list.write(texts.toUtf8()) > 0
        && ok;
    std::fputs(texts.toLocal8Bit().constData(), stdout);
    return ok ? 0 : 1;
}
