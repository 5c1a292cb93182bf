// The controls the forms are built from, checked by what they draw.
#include "platform/controls.h"
#include "platform/look.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

const QColor ink(0, 0, 255);
const QColor paper(255, 255, 255);

// A pixel of text drawn in pure blue over a grey or white background, antialiased edges included.
bool isInk(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60;
}

// One run of rows that hold ink, with the columns its ink spans.
struct Line
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

std::vector<Line> inkLines(const QImage &image)
{
    std::vector<Line> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = image.width();
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({ y, y, left, right });
        Line &line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
        inLine = true;
    }
    // An access key's underline, one row high, is no line of text.
    std::erase_if(lines, [](const Line &line) { return line.bottom == line.top; });
    return lines;
}

QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A name form button: 1215 x 495 twips in the forms' font, its caption in blue.
CommandButton *makeButton(const QString &caption, QWidget *form)
{
    auto *button = new CommandButton(caption, form);
    placeTwips(button, 0, 0, 1215, 495);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ink);
    button->setPalette(palette);
    return button;
}

} // namespace

class TstControls : public QObject
{
    Q_OBJECT

private slots:
    void commandButtonWrapsOntoCentredLines_data();
    void commandButtonWrapsOntoCentredLines();
    void commandButtonIsNeverDefault();
    void commandButtonClicksOnce();

    void captionWrapsAtBlanks();
    void captionShowsMarkupAsText();
    void captionKeepsItsSize();

    void roundedOutlineTakesNoInput();
};

void TstControls::commandButtonWrapsOntoCentredLines_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");
    QTest::newRow("one word") << QStringLiteral("Next::>>") << 1;
    QTest::newRow("two words") << QStringLiteral("Exit Now") << 1;
    QTest::newRow("highlight") << QStringLiteral("&Highlight the Textbox") << 2;
    QTest::newRow("letters") << QStringLiteral("&How many Letters ?") << 2;
    QTest::newRow("backwards") << QStringLiteral("&Your name but Backwards") << 2;
}

void TstControls::commandButtonWrapsOntoCentredLines()
{
    QFETCH(QString, caption);
    QFETCH(int, lines);
    QWidget form;
    form.setFont(formFont());
    CommandButton *button = makeButton(caption, &form);
    const QImage image = render(button);
    const std::vector<Line> drawn = inkLines(image);
    QCOMPARE(int(drawn.size()), lines);

    // Each line sits in the middle of the button, and the block of lines in the middle of its
    // height; a line's left edge therefore depends on its own width.
    const int tolerance = 2;
    for (const Line &line : drawn) {
        const int leftGap = line.left;
        const int rightGap = image.width() - 1 - line.right;
        QVERIFY2(qAbs(leftGap - rightGap) <= tolerance,
            qPrintable(QStringLiteral("left gap %1, right gap %2").arg(leftGap).arg(rightGap)));
        QVERIFY(leftGap > 0 && rightGap > 0);
    }
    const int topGap = drawn.front().top;
    const int bottomGap = image.height() - 1 - drawn.back().bottom;
    QVERIFY2(qAbs(topGap - bottomGap) <= 4,
        qPrintable(QStringLiteral("top gap %1, bottom gap %2").arg(topGap).arg(bottomGap)));
    if (drawn.size() == 2)
        QVERIFY(drawn[0].left != drawn[1].left);
}

void TstControls::commandButtonIsNeverDefault()
{
    // No button of the forms is a default button that Enter in a text box would press.
    QWidget form;
    CommandButton *button = makeButton(QStringLiteral("Next::>>"), &form);
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
}

void TstControls::commandButtonClicksOnce()
{
    QWidget form;
    CommandButton *button = makeButton(QStringLiteral("&Your name but Backwards"), &form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TstControls::captionWrapsAtBlanks()
{
    QWidget form;
    form.setFont(formFont());
    auto *label = new Caption(QStringLiteral("RED FOX RED"), &form);
    setColours(label, paper, ink);
    const int wordWidth = QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("RED FOX"));
    label->setFixedSize(wordWidth - 1, 100);
    const std::vector<Line> drawn = inkLines(render(label));
    QCOMPARE(int(drawn.size()), 3);
    // Left-aligned from the top: every line starts at the left edge.
    for (const Line &line : drawn)
        QVERIFY(line.left <= 1);
    QVERIFY(drawn.front().top < QFontMetrics(label->font()).height());
}

void TstControls::captionShowsMarkupAsText()
{
    QWidget form;
    auto *plain = new Caption(QStringLiteral("x"), &form);
    auto *marked = new Caption(QStringLiteral("<b>x</b>"), &form);
    auto *ampersand = new Caption(QStringLiteral("x&y"), &form);
    auto *withoutAmpersand = new Caption(QStringLiteral("xy"), &form);
    for (Caption *label : { plain, marked, ampersand, withoutAmpersand }) {
        label->setFixedSize(200, 30);
        setColours(label, paper, ink);
    }
    QCOMPARE(marked->textFormat(), Qt::PlainText);
    const auto width = [](Caption *label) {
        const std::vector<Line> lines = inkLines(render(label));
        return lines.empty() ? 0 : lines.front().right - lines.front().left;
    };
    // The tags and the ampersand are drawn as characters, not taken as markup or an access key.
    QVERIFY(width(marked) > 3 * width(plain));
    QVERIFY(width(ampersand) > width(withoutAmpersand));
}

void TstControls::captionKeepsItsSize()
{
    QWidget form;
    auto *label = new Caption(QString(), &form);
    placeTwips(label, 0, 1560, 3255, 1575);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    label->setText(QString(5000, u'w'));
    QCoreApplication::processEvents();
    QCOMPARE(label->geometry(), QRect(0, 104, 217, 105));
}

void TstControls::roundedOutlineTakesNoInput()
{
    QWidget form;
    form.resize(100, 100);
    auto *under = new CommandButton(QStringLiteral("Under"), &form);
    under->setGeometry(10, 10, 80, 30);
    auto *outline = new RoundedOutline(Qt::black, &form);
    outline->setGeometry(0, 0, 100, 100);
    outline->raise();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(outline->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form.childAt(30, 20), under);
}

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
