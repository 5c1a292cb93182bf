// Every kind of bad text in each text box, through every tool or button that reads it. Each gives
// its documented caption or the overflow report; the program goes on; no control but the result
// label changes, and that one only when a caption is due.
#include "core/conversions.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "platform/dialogs.h"
#include "support/fake_dialogs.h"
#include "support/program_fixture.h"
#include "support/utf16.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <optional>

namespace {

using test_support::utf16;

// A bad text with what each text box must make of it. `reads` is the plain hour text that the hour
// window reads it as, `spelled` the backwards tool's proper-case reversal; nullopt where the
// program reports the overflow error instead.
struct BadText
{
    const char *name;
    QString text;
    std::optional<QString> reads;
    std::optional<QString> spelled;
};

const std::optional<QString> overflow;

QList<BadText> badTexts()
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    return {
        { "empty", QString(), QStringLiteral("0"), QString() },
        { "spaces only", QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("   ") },
        { "every space, then 5", QStringLiteral("\t\n\v\f\r 5"), QStringLiteral("5"),
            QStringLiteral("5 \r\f\v\n\t") },
        { "40000 letters", QString(40000, u'a'), QStringLiteral("0"), overflow },
        { "40000 digits", QString(40000, u'9'), overflow, overflow },
        { "NUL before digits", utf16(u"\u000012"), QStringLiteral("0"), utf16(u"21\u0000") },
        { "control characters", QStringLiteral("\x01\x1b\x7f") + u'7', QStringLiteral("0"),
            QStringLiteral("7\x7f\x1b\x01") },
        { "emoji", emoji + QStringLiteral(" time"), QStringLiteral("0"),
            QStringLiteral("Emit ") + emoji },
        { "lone high surrogate", utf16(u"a\xD800z"), QStringLiteral("0"),
            utf16(u"Z\xD800") + u'a' },
        { "lone low surrogate", utf16(u"\xDC00 7"), QStringLiteral("0"), utf16(u"7 \xDC00") },
        { "hour, then lone surrogate", utf16(u"7\xD800"), QStringLiteral("7"),
            utf16(u"\xD800") + u'7' },
        { "right-to-left", utf16(u"\u05e9\u05dc\u05d5\u05dd 5"), QStringLiteral("0"),
            utf16(u"5 \u05dd\u05d5\u05dc\u05e9") },
        { "right-to-left mark", utf16(u"\u200f5"), QStringLiteral("0"), utf16(u"5\u200f") },
        { "Arabic-Indic digit", utf16(u"\u0665"), QStringLiteral("0"), utf16(u"\u0665") },
        { "combining after digit", utf16(u"5\u0301"), QStringLiteral("5"), utf16(u"\u03015") },
        { "combining after letter", utf16(u"E\u0301"), QStringLiteral("0"), utf16(u"\u0301e") },
        { "no-break space", utf16(u"\u00a05"), QStringLiteral("0"), utf16(u"5\u00a0") },
        { "beyond single", QStringLiteral("1e39"), overflow, QStringLiteral("93e1") },
        { "beyond single, negative", QStringLiteral("-1e39"), overflow, QStringLiteral("93e1-") },
        { "just beyond single", QStringLiteral("3.5e38"), overflow, QStringLiteral("83e5.3") },
        { "beyond double", QStringLiteral("1e400"), overflow, QStringLiteral("004e1") },
        { "beyond double, negative", QStringLiteral("-1e400"), overflow, QStringLiteral("004e1-") },
        { "inf", QStringLiteral("inf"), QStringLiteral("0"), QStringLiteral("Fni") },
        { "minus inf", QStringLiteral("-inf"), QStringLiteral("0"), QStringLiteral("Fni-") },
        { "nan", QStringLiteral("nan"), QStringLiteral("0"), QStringLiteral("Nan") },
        { "hexadecimal", QStringLiteral("0x10"), QStringLiteral("0"), QStringLiteral("01x0") },
        { "decimal comma", QStringLiteral("1,5"), QStringLiteral("1"), QStringLiteral("5,1") },
        { "minus alone", QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("-") },
        { "point alone", QStringLiteral("."), QStringLiteral("0"), QStringLiteral(".") },
        { "two minus signs", QStringLiteral("--5"), QStringLiteral("0"), QStringLiteral("5--") },
    };
}

// What the user can see of each control of a window: its text and where and how it stands.
struct ControlState
{
    QString text;
    QRect geometry;
    bool visible;
    bool enabled;
    bool operator==(const ControlState &) const = default;
};

QMap<const QWidget *, ControlState> snapshot(const QWidget *window)
{
    QMap<const QWidget *, ControlState> states;
    states.insert(window, { window->windowTitle(), window->geometry(), window->isVisible(), true });
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        else if (auto *line = qobject_cast<const QLineEdit *>(w))
            text = line->text();
        else if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
            text = plain->toPlainText();
        states.insert(w, { text, w->geometry(), w->isVisible(), w->isEnabled() });
    }
    return states;
}

// Every control but `except` and its parts stands as it did.
bool othersUnchanged(
    const QMap<const QWidget *, ControlState> &before, const QWidget *window, const QWidget *except)
{
    QMap<const QWidget *, ControlState> after = snapshot(window);
    QMap<const QWidget *, ControlState> was = before;
    const auto partOfExcept = [except](const auto &entry) {
        return except && (entry.key() == except || except->isAncestorOf(entry.key()));
    };
    after.removeIf(partOfExcept);
    was.removeIf(partOfExcept);
    return after == was;
}

enum class NameTool { Highlight, LetterCount, Backwards };

} // namespace

class TstBadInput
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Exactly the overflow report, or no dialog at all.
    static QStringList reported(bool overflow)
    {
        return overflow ? QStringList { test_support::errorReport(QStringLiteral("Overflow")) }
                        : QStringList();
    }

    // The program goes on with the form on screen. A bool for QVERIFY at the caller: a check
    // inside a helper would return from the helper only, and the test would go on.
    bool stillRunning(const frame::Form &form) const
    {
        return !m_program->hasEnded() && form.isLoaded() && form.window()->isVisible();
    }

private Q_SLOTS:
    void initTestCase() { startProgram(); }
    void init() { m_dialogs->calls.clear(); }
    void cleanupTestCase() { stopProgram(); }

    void nameForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NameTool>("tool");
        QTest::addColumn<std::optional<QString>>("spelled");
        const std::pair<NameTool, const char *> tools[] = { { NameTool::Highlight, "highlight" },
            { NameTool::LetterCount, "letter count" }, { NameTool::Backwards, "backwards" } };
        for (const BadText &bad : badTexts())
            for (const auto &[tool, toolName] : tools)
                QTest::addRow("%s, %s", bad.name, toolName) << bad.text << tool << bad.spelled;
    }
    void nameForm()
    {
        QFETCH(QString, text);
        QFETCH(NameTool, tool);
        QFETCH(std::optional<QString>, spelled);
        // The same window for every row, as long as no fault has unloaded it.
        name_form::NameForm &form = frmRestart();
        QVERIFY(showForm(form));
        QLineEdit *box = form.nameEdit();
        box->setText(text);
        QCOMPARE(box->text(), text);
        // A caption to keep, so that an error that changes the label shows.
        click(form.countButton());
        const QMap<const QWidget *, ControlState> before = snapshot(form.window());

        switch (tool) {
        case NameTool::Highlight:
            click(form.highlightButton());
            QCOMPARE(box->selectedText(), text);
            QCOMPARE(box->hasSelectedText(), !text.isEmpty());
            QCOMPARE(QApplication::focusWidget(), box);
            QVERIFY(othersUnchanged(before, form.window(), nullptr));
            break;
        case NameTool::LetterCount:
            click(form.countButton());
            QCOMPARE(form.resultLabel()->text(),
                QStringLiteral("Your name Consists %1 Letters").arg(text.size()));
            QVERIFY(othersUnchanged(before, form.window(), nullptr));
            break;
        case NameTool::Backwards:
            click(form.backwardsButton());
            if (spelled)
                QCOMPARE(form.resultLabel()->text(),
                    QStringLiteral("The name ") + text + QStringLiteral(" is spelled ") + *spelled
                        + QStringLiteral(" when wrote backwards"));
            QVERIFY(othersUnchanged(before, form.window(), spelled ? form.resultLabel() : nullptr));
            break;
        }
        QCOMPARE(m_dialogs->shown(), reported(tool == NameTool::Backwards && !spelled));
        QVERIFY(stillRunning(form));
    }

    void hourWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("reads");
        for (const BadText &bad : badTexts())
            QTest::newRow(bad.name) << bad.text << bad.reads;
    }
    // One row per text through all eighteen buttons: laying a long text out in the narrow box
    // costs more than all the clicks together.
    void hourWindow()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, reads);
        hour_conversion::HourConversionForm &form = frmForm1();
        QVERIFY(showForm(form));
        form.hourEdit()->setPlainText(text);
        for (const auto &row : core::conversionTable()) {
            const QByteArray button = row.button.toLatin1();
            m_dialogs->calls.clear();
            const QMap<const QWidget *, ControlState> before = snapshot(form.window());
            click(form.conversionButton(row.caption.toString()));
            if (reads) {
                // The bad text converts as the plain hour it reads as.
                const QString shown = form.resultLabel()->text();
                QVERIFY2(shown == core::conversionSentence(row, *reads),
                    QByteArray(button + ": " + shown.toUtf8()).constData());
            }
            QVERIFY2(othersUnchanged(before, form.window(), reads ? form.resultLabel() : nullptr),
                button.constData());
            QVERIFY2(m_dialogs->shown() == reported(!reads),
                QByteArray(button + ": " + m_dialogs->shown().join(QStringLiteral("; ")).toUtf8())
                    .constData());
            QVERIFY2(stillRunning(form), button.constData());
        }
    }
};

QTEST_MAIN(TstBadInput)
#include "tst_bad_input.moc"
