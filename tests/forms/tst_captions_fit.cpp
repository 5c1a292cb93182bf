// Every caption of the three windows whole in its control: button captions and the longest
// results, at the scale factor and with the fonts that this run has (CTest runs it at several).
#include "core/conversions.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "platform/controls.h"
#include "platform/design.h"
#include "support/fake_dialogs.h"
#include "support/program_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using core::conversionSentence;
using core::conversionTable;
using platform::CommandButton;
using platform::Label;

namespace {

// A button's caption as the forms' rule lays it out: access-key marks gone, broken at spaces
// only, each line as many words as its width takes.
QString wrappedAtSpaces(const QFont &font, QString caption, qreal width)
{
    caption.remove(QLatin1Char('&'));
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString line;
    for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line);
    return lines.join(u'\n');
}

// Where a control lays its caption out, and the caption as laid out there.
struct CaptionLayout
{
    QRect area;
    int flags = 0;
    QString text;
};

CaptionLayout layoutOf(QWidget *control)
{
    if (auto *button = qobject_cast<CommandButton *>(control)) {
        const QRect area = button->captionArea();
        return { area, Qt::AlignCenter,
            wrappedAtSpaces(button->font(), button->text(), area.width()) };
    }
    auto *label = qobject_cast<QLabel *>(control);
    return { label->contentsRect(),
        int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0), label->text() };
}

// A pixel of the row that is not the label's background: text that runs over the edge.
bool rowHasInk(const QImage &image, int y, const QColor &background)
{
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green())
                + qAbs(pixel.blue() - background.blue())
            > 60)
            return true;
    }
    return false;
}

// Every space between two words of the caption as wide as the font's space: a kerning pair of a
// letter and the space (Arial's "A" and space) takes most of it where advances are whole pixels,
// and "KSA to India" reads "KSAto India".
void verifySpacesWhole(QWidget *control, const QString &what)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    QString caption = button ? button->text() : qobject_cast<QLabel *>(control)->text();
    if (button)
        caption.remove(QLatin1Char('&'));
    const QFontMetricsF metrics(control->font());
    const QStringList words = caption.split(u' ');
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &left = words[i - 1];
        const QString &right = words[i];
        if (left.isEmpty() || right.isEmpty())
            continue;
        const qreal space = metrics.horizontalAdvance(left + u' ' + right)
            - metrics.horizontalAdvance(left) - metrics.horizontalAdvance(right);
        QVERIFY2(qAbs(space - metrics.horizontalAdvance(u' ')) < 0.01,
            qPrintable(QStringLiteral("the space after \"%1\" is %2 wide, not %3: %4")
                           .arg(left)
                           .arg(space)
                           .arg(metrics.horizontalAdvance(u' '))
                           .arg(what)));
    }
}

// The caption, in the font the control draws it in, needs no more room than the control gives
// it: every line whole, descent included, and no word wider than the control; a button's
// caption broken at spaces only. A label also shows
// no text in its first and last row of device pixels, where a cut line would show.
void verifyFits(QWidget *control, const QString &when)
{
    const CaptionLayout layout = layoutOf(control);
    const QString &text = layout.text;
    const QRectF needed
        = QFontMetricsF(control->font()).boundingRect(QRectF(layout.area), layout.flags, text);
    const QString what
        = QStringLiteral("%1 %2 \"%3\" in %4 %5 pt: needs %6 x %7 of %8 x %9")
              .arg(when, control->objectName(), text, QFontInfo(control->font()).family())
              .arg(control->font().pointSizeF())
              .arg(needed.width())
              .arg(needed.height())
              .arg(layout.area.width())
              .arg(layout.area.height());
    QVERIFY2(needed.height() <= layout.area.height(), qPrintable(what));
    QVERIFY2(needed.width() <= layout.area.width(), qPrintable(what));
    verifySpacesWhole(control, what);
    if (QTest::currentTestFailed())
        return;
    if (qobject_cast<QLabel *>(control) && !text.isEmpty()) {
        const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = control->palette().color(control->backgroundRole());
        QVERIFY2(!rowHasInk(image, 0, background), qPrintable(QStringLiteral("top: ") + what));
        QVERIFY2(!rowHasInk(image, image.height() - 1, background),
            qPrintable(QStringLiteral("bottom: ") + what));
    }
}

// Paints the window, so that each control has settled on its font, then checks every caption.
void verifyWindowFits(QWidget *window, const QString &when)
{
    window->grab();
    QCoreApplication::processEvents();
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *control : controls) {
        if (!qobject_cast<CommandButton *>(control) && !qobject_cast<Label *>(control))
            continue;
        verifyFits(control, when);
        if (QTest::currentTestFailed())
            return;
        ++checked;
    }
    QVERIFY2(checked > 0, qPrintable(when));
}

// For each conversion, the sentence of the longest result over the hours of the clock written
// as hours and minutes ("12.30"): those the hour window must show whole.
QList<QPair<int, QString>> longestHours()
{
    QList<QPair<int, QString>> longest;
    const auto &table = conversionTable();
    for (int row = 0; row < int(table.size()); ++row) {
        QString typed;
        qsizetype length = 0;
        for (int hour = 0; hour < 24; ++hour) {
            for (int minute = 0; minute < 60; ++minute) {
                const QString hourText
                    = QStringLiteral("%1.%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0'));
                const qsizetype size = conversionSentence(table[row], hourText).size();
                if (size > length) {
                    length = size;
                    typed = hourText;
                }
            }
        }
        longest.append({ row, typed });
    }
    return longest;
}

} // namespace

class TstCaptionsFit
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nameForm();
    void hourConversionForm_data();
    void hourConversionForm();
    void tryAgainForm();
};

void TstCaptionsFit::initTestCase()
{
    // The run is what CTest says it is: the scale factor and, where named, the forms' font.
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty())
        QCOMPARE(qApp->devicePixelRatio(), scale.toDouble());
    const QString family = qEnvironmentVariable("TIME_FORMS_FONT");
#ifdef Q_OS_WASM
    if (!family.isEmpty())
        QSKIP("a page carries the forms' own fonts: there is no system with DejaVu Sans alone");
#endif
    if (!family.isEmpty())
        QCOMPARE(QFontInfo(platform::formFont()).family(), family);
    qInfo("scale %g, forms' font %s", qApp->devicePixelRatio(),
        qPrintable(QFontInfo(platform::formFont()).family()));
}

void TstCaptionsFit::init()
{
    startProgram();
}

void TstCaptionsFit::cleanup()
{
    stopProgram();
}

void TstCaptionsFit::nameForm()
{
    frmRestart().show();
    QWidget *window = frmRestart().window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    verifyWindowFits(window, QStringLiteral("at start"));
    // A full name as long as the box shows, then each text tool's result for it.
    frmRestart().nameEdit()->setText(QStringLiteral("Muhammad Abdullah Velquari Khan"));
    for (QPushButton *tool : { frmRestart().countButton(), frmRestart().backwardsButton() }) {
        tool->click();
        verifyWindowFits(window, tool->text());
        if (QTest::currentTestFailed())
            return;
    }
}

void TstCaptionsFit::hourConversionForm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::newRow("the first line of two ends at the edge") << 1 << QStringLiteral("12.30");
    for (const auto &[row, typed] : longestHours())
        QTest::addRow(
            "%s, %s", qPrintable(conversionTable()[row].caption.toString()), qPrintable(typed))
            << row << typed;
}

void TstCaptionsFit::hourConversionForm()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    frmForm1().show();
    QWidget *window = frmForm1().window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    frmForm1().hourEdit()->setPlainText(typed);
    const QString caption = conversionTable()[row].caption.toString();
    frmForm1().conversionButton(caption)->click();
    QCOMPARE(frmForm1().resultLabel()->text(), conversionSentence(conversionTable()[row], typed));
    verifyWindowFits(window, caption);
}

void TstCaptionsFit::tryAgainForm()
{
    frmForm2().show();
    QWidget *window = frmForm2().window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    verifyWindowFits(window, QStringLiteral("credit"));
}

QTEST_MAIN(TstCaptionsFit)
#include "tst_captions_fit.moc"
