// The controls the forms are built from, checked by what they draw.
#include "platform/controls.h"
#include "platform/design.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// Text is drawn in pure blue so that isInk can tell it by hue from the grey bevel of a button or
// the white paper of a label, however light or dark these are.
const QColor ink(0, 0, 255);
const QColor paper(255, 255, 255);

// A pixel of text drawn in pure blue over a grey or white background, antialiased edges included.
bool isInk(QRgb pixel)
{
    // Grey has equal channels and so never passes. An edge pixel half way between ink and white,
    // about (128, 128, 255), leads by 127 and counts; one with a fifth of the ink, (204, 204,
    // 255), leads by 51 and does not, so measured edges can lie a pixel inside the drawn ones.
    return qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60;
}

// One run of rows that hold ink, with the columns its ink spans.
struct Line
{
    // All four are inclusive pixel indexes: a line is right - left + 1 wide, and the gap to the
    // right of it is the image's width - 1 - right.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// Scans the image from the top. A row without ink ends the current line, so two lines of text
// count as two only if at least one empty row lies between them.
std::vector<Line> inkLines(const QImage &image)
{
    std::vector<Line> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        // Starting values that any ink pixel replaces: a right still at -1 after the row is
        // scanned means the row is empty.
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
        // Taken after the push, which may move the vector's elements. For a line just begun the
        // updates below change nothing; for a later row they widen the span to the outermost ink.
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

// Paints the widget without needing it shown. Some tests call it for its effect alone, as they
// read the control's font after it has been painted. RGB32 leaves plain opaque colours for isInk.
QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A name form button: 1215 x 495 twips in the forms' font, its caption in blue.
CommandButton *makeButton(const QString &caption, QWidget *form)
{
    // The form owns the button, so a test that returns early from a failed check still frees it.
    auto *button = new CommandButton(caption, form);
    // At 15 twips to the pixel this is 81 x 33 pixels.
    placeTwips(button, 0, 0, 1215, 495);
    // A changed copy of the button's own palette: the other roles, and with them the bevel, keep
    // their colours.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ink);
    button->setPalette(palette);
    return button;
}

} // namespace

// Qt Test runs each test once per row of the _data slot of the same name. The tests build their
// own form and share no widgets, but the clipboard outlives them, so those that copy first put a
// known text there.
class TstControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandButtonWrapsOntoCentredLines_data();
    void commandButtonWrapsOntoCentredLines();
    void commandButtonWrapsAtSpacesOnly();
    void commandButtonIsNeverDefault();
    void commandButtonClicksOnce();
    void commandButtonPressedByKey_data();
    void commandButtonPressedByKey();
    void captionsShrinkToFit_data();
    void captionsShrinkToFit();
    void captionGrowsBackForAShorterText();

    void captionWrapsAtSpaces();
    void captionShowsMarkupAsText();
    void captionKeepsItsSize();
    void selectableCaptionCopies_data();
    void selectableCaptionCopies();
    void selectableCaptionContextMenuCopies();

    void roundedOutlineTakesNoInput();
};

// The "&" names the access key and takes no room in the caption; if the style underlines that
// letter, inkLines drops the separate one-row line, so the counts here are of text alone.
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
    // Set before the button is made; the button inherits the font from its parent.
    form.setFont(formFont());
    CommandButton *button = makeButton(caption, &form);
    const QImage image = render(button);
    const std::vector<Line> drawn = inkLines(image);
    QCOMPARE(int(drawn.size()), lines);

    // Each line sits in the middle of the button, and the block of lines in the middle of its
    // height; a line's left edge therefore depends on its own width.
    const int tolerance = 2;
    for (const Line &line : drawn) {
        // In the 81 pixel wide button the last column is 80: ink from column 12 to 67 leaves gaps
        // of 12 and 13, which is within the tolerance for uneven letter edges.
        const int leftGap = line.left;
        const int rightGap = image.width() - 1 - line.right;
        QVERIFY2(qAbs(leftGap - rightGap) <= tolerance,
            qPrintable(QStringLiteral("left gap %1, right gap %2").arg(leftGap).arg(rightGap)));
        // Ink in the first or last column would mean a line that is cut off at the side.
        QVERIFY(leftGap > 0 && rightGap > 0);
    }
    // Looser than the sides, because the gaps are measured to the ink and not to the font's line
    // box: a last line without descenders ends higher than its box.
    const int topGap = drawn.front().top;
    const int bottomGap = image.height() - 1 - drawn.back().bottom;
    QVERIFY2(qAbs(topGap - bottomGap) <= 4,
        qPrintable(QStringLiteral("top gap %1, bottom gap %2").arg(topGap).arg(bottomGap)));
    // The two lines of these captions differ in width, so centred lines start at different
    // columns; equal left edges would mean a block aligned to the left.
    if (drawn.size() == 2)
        QVERIFY(drawn[0].left != drawn[1].left);
}

void TstControls::commandButtonWrapsAtSpacesOnly()
{
    // The rules of line breaking would also end a line after the "-" of "->".
    QWidget form;
    form.setFont(formFont());
    CommandButton *button = makeButton(QStringLiteral("Pakistani ->Canadian"), &form);
    const std::vector<Line> drawn = inkLines(render(button));
    QCOMPARE(int(drawn.size()), 2);
    // Read after render, so that the words are measured in the font the caption was really drawn
    // in.
    const QFontMetrics metrics(button->font());
    // The bounding rectangle is that of the drawn letters, as inkLines measures it; the advance
    // would add the space beside them. A break after the "-" would make the first line too wide by
    // a space and a hyphen and the second too narrow.
    const int first = metrics.boundingRect(QStringLiteral("Pakistani")).width();
    const int second = metrics.boundingRect(QStringLiteral("->Canadian")).width();
    QVERIFY2(qAbs(drawn[0].right - drawn[0].left + 1 - first) <= 2,
        qPrintable(QStringLiteral("first line %1 wide").arg(drawn[0].right - drawn[0].left + 1)));
    QVERIFY2(qAbs(drawn[1].right - drawn[1].left + 1 - second) <= 2,
        qPrintable(QStringLiteral("second line %1 wide").arg(drawn[1].right - drawn[1].left + 1)));
}

void TstControls::commandButtonIsNeverDefault()
{
    // No button of the forms is a default button that Enter in a text box would press.
    QWidget form;
    CommandButton *button = makeButton(QStringLiteral("Next::>>"), &form);
    // Auto-default has to be off as well: a dialog may turn such a button into its default one
    // when focus moves.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
}

void TstControls::commandButtonClicksOnce()
{
    QWidget form;
    CommandButton *button = makeButton(QStringLiteral("&Your name but Backwards"), &form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The mouse click is a press and a release; a button that acted on both would count two.
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TstControls::commandButtonPressedByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("repeats"); // auto-repeated presses while the key is held down
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1 << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1 << 0;
    // Carries the keypad modifier, as a real keypad key does: a button that accepted Enter only
    // with no modifiers at all would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1 << 0;
    QTest::newRow("Enter held down is one press")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1 << 3;
    QTest::newRow("Space held down is one press")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1 << 3;
    QTest::newRow("Ctrl+Enter is not Enter")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0 << 0;
}

void TstControls::commandButtonPressedByKey()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    QFETCH(int, repeats);
    QWidget form;
    CommandButton *button = makeButton(QStringLiteral("&Your name but Backwards"), &form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    button->setFocus();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    if (repeats == 0) {
        QTest::keyClick(button, Qt::Key(key), modifiers);
    } else {
        // As a window system sends a held key: one press, then repeated presses marked so, one
        // release.
        QTest::keyPress(button, Qt::Key(key), modifiers);
        for (int i = 0; i < repeats; ++i) {
            // The last argument marks the event as an auto-repeat, which is what tells a held key
            // from a new press. With three repeats, a button that ignored the mark could click
            // four times instead of once.
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
            QApplication::sendEvent(button, &repeat);
        }
        QTest::keyRelease(button, Qt::Key(key), modifiers);
    }
    QCOMPARE(clicked.count(), clicks);
    // After the release the button must not stay drawn as pressed, even for keys that do not click
    // it.
    QVERIFY(!button->isDown());
}

// The rows come in pairs per control: a caption that fits at the given size and must keep it, and
// one that needs another line and must be shrunk.
void TstControls::captionsShrinkToFit_data()
{
    // Each control at its size in the forms, in the font the form gives it.
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("button, two lines: as given")
        << true << QStringLiteral("&Your name but Backwards") << false;
    QTest::newRow("button, three lines: smaller")
        << true << QStringLiteral("Your name but spelled Backwards") << true;
    QTest::newRow("label, one line: as given")
        << false << QStringLiteral("Please Only type") << false;
    QTest::newRow("label, three lines: smaller")
        << false
        << QStringLiteral("If it is 12.3 'O clock in PAKISTAN then it will be 2.3 'O clock "
                          "in Canada and then some more")
        << true;
}

void TstControls::captionsShrinkToFit()
{
    QFETCH(bool, button);
    QFETCH(QString, text);
    QFETCH(bool, smaller);
    QWidget form;
    form.setFont(formFont());
    QWidget *control = nullptr;
    QRect area;
    // The measurement below is only worth something if it wraps and aligns as the control does, so
    // the flags are put together per control: the button's "&" is taken as an access key, the
    // label's as a character.
    int flags = Qt::TextWordWrap;
    QFont given = formFont();
    if (button) {
        auto *b = makeButton(text, &form);
        control = b;
        area = b->captionArea();
        flags |= Qt::AlignCenter | Qt::TextShowMnemonic;
    } else {
        auto *label = new Label(text, &form);
        placeTwips(label, 240, 6720, 4455, 495);
        given = namedFont(QStringLiteral("Arial"), 12);
        label->setFont(given);
        control = label;
        area = label->contentsRect();
        flags |= int(label->alignment());
    }
    // The image is not needed: painting is what has to bring the control's font to the size that
    // fits, so the font is read after it.
    render(control);
    const QFont drawn = control->font();
    QCOMPARE(drawn.family(), given.family());
    if (smaller)
        QVERIFY2(drawn.pointSizeF() < given.pointSizeF(), qPrintable(drawn.toString()));
    else
        QCOMPARE(drawn.pointSizeF(), given.pointSizeF());
    // The area's width sets where the text wraps; the height returned grows with the number of
    // lines and shows whether they fit.
    const QRectF needed = QFontMetricsF(drawn).boundingRect(QRectF(area), flags, text);
    QVERIFY(needed.height() <= area.height());
    // No smaller than it must be: a quarter point more would not fit.
    if (smaller) {
        // If the control settled on 8.5 points, the text at 8.75 must be too high for the area.
        QFont larger = drawn;
        larger.setPointSizeF(drawn.pointSizeF() + 0.25);
        QVERIFY(
            QFontMetricsF(larger).boundingRect(QRectF(area), flags, text).height() > area.height());
    }
}

void TstControls::captionGrowsBackForAShorterText()
{
    // A result label shows one result after another: a short one after a long one is drawn in
    // the label's own size again.
    QWidget form;
    auto *label = new Label(QString(200, u'w'), &form);
    placeTwips(label, 240, 6720, 4455, 495);
    label->setFont(namedFont(QStringLiteral("Arial"), 12));
    render(label);
    // Makes sure the long text really shrank the font; otherwise the check for 12 points below
    // would prove nothing.
    QVERIFY(label->font().pointSizeF() < 12);
    label->setText(QStringLiteral("15.3"));
    render(label);
    QCOMPARE(label->font().pointSizeF(), 12.0);
    // A font set from outside is the size to start from.
    label->setFont(namedFont(QStringLiteral("Arial"), 10));
    render(label);
    // Must be 10 and not 12: the label may not go back to the size it started from before.
    QCOMPARE(label->font().pointSizeF(), 10.0);
}

void TstControls::captionWrapsAtSpaces()
{
    QWidget form;
    form.setFont(formFont());
    auto *label = new Label(QStringLiteral("RED FOX RED"), &form);
    setColours(label, paper, ink);
    // One pixel less than two words need, so each word gets a line of its own. The height of 100
    // leaves room for the three lines.
    const int wordWidth = QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("RED FOX"));
    label->setFixedSize(wordWidth - 1, 100);
    const std::vector<Line> drawn = inkLines(render(label));
    QCOMPARE(int(drawn.size()), 3);
    // Left-aligned from the top: every line starts at the left edge.
    for (const Line &line : drawn)
        QVERIFY(line.left <= 1);
    // The first line begins within one line height of the top, so the block is not centred
    // vertically.
    QVERIFY(drawn.front().top < QFontMetrics(label->font()).height());
}

void TstControls::captionShowsMarkupAsText()
{
    QWidget form;
    auto *plain = new Label(QStringLiteral("x"), &form);
    auto *marked = new Label(QStringLiteral("<b>x</b>"), &form);
    auto *ampersand = new Label(QStringLiteral("x&y"), &form);
    auto *withoutAmpersand = new Label(QStringLiteral("xy"), &form);
    for (Label *label : { plain, marked, ampersand, withoutAmpersand }) {
        label->setFixedSize(200, 30);
        setColours(label, paper, ink);
    }
    QCOMPARE(marked->textFormat(), Qt::PlainText);
    // Width of the first line's ink, or 0 when nothing was drawn. Taken as markup, the second
    // caption would be a single bold x, about as wide as the plain one; as text it has eight
    // characters.
    const auto width = [](Label *label) {
        const std::vector<Line> lines = inkLines(render(label));
        return lines.empty() ? 0 : lines.front().right - lines.front().left;
    };
    // The tags and the ampersand are drawn as characters, not taken as markup or an access key.
    QVERIFY(width(marked) > 3 * width(plain));
    // As an access key the "&" would vanish and both captions would be equally wide.
    QVERIFY(width(ampersand) > width(withoutAmpersand));
}

void TstControls::captionKeepsItsSize()
{
    QWidget form;
    auto *label = new Label(QString(), &form);
    // 15 twips to the pixel: 1560 gives 104, 3255 gives 217 and 1575 gives 105, the rectangle
    // expected below.
    placeTwips(label, 0, 1560, 3255, 1575);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    label->setText(QString(5000, u'w'));
    // Lets any posted layout or resize request run first, so that a label that grows with its text
    // is caught.
    QCoreApplication::processEvents();
    QCOMPARE(label->geometry(), QRect(0, 104, 217, 105));
}

namespace {

// A window with a text box that has the focus and a result label that the mouse may select.
struct SelectableFixture
{
    // Declared first because members are initialised in order and the two below take it as their
    // parent. It also deletes them, so the plain pointers need no cleanup.
    QWidget form;
    QLineEdit *box = new QLineEdit(QStringLiteral("typed"), &form);
    Label *label = new Label(QStringLiteral("If it is 5 then it will be 15.3"), &form);

    SelectableFixture()
    {
        box->setGeometry(0, 0, 200, 20);
        label->setGeometry(0, 40, 300, 40);
        label->setSelectableByMouse();
        form.show();
        box->setFocus();
    }
    // Where the character at index starts, in the middle of the first line's height.
    QPoint at(qsizetype index) const
    {
        // Holds for a caption that starts at the label's left edge and for characters on its first
        // line: the x is the width of the text before index.
        const QFontMetrics metrics(label->font());
        return { metrics.horizontalAdvance(label->text().left(index)), metrics.height() / 2 };
    }
    void doubleClickWord(qsizetype index)
    {
        // Three pixels to the right puts the click inside the word's first letter and not on the
        // border with the space before it.
        QTest::mouseDClick(label, Qt::LeftButton, {}, at(index) + QPoint(3, 0));
    }
    // Drags over the text from index for count characters.
    void drag(qsizetype index, qsizetype count)
    {
        // Starts one pixel inside the first character and ends one pixel short of the end of the
        // last, so that the nearest character borders are index and index + count.
        QTest::mousePress(label, Qt::LeftButton, {}, at(index) + QPoint(1, 0));
        // Built by hand to say that no button changed while the left one is held, which makes the
        // move a drag.
        QMouseEvent move(QEvent::MouseMove, at(index + count) - QPoint(1, 0),
            label->mapToGlobal(at(index + count) - QPoint(1, 0)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QTest::mouseRelease(label, Qt::LeftButton, {}, at(index + count) - QPoint(1, 0));
    }
};

} // namespace

void TstControls::selectableCaptionCopies_data()
{
    QTest::addColumn<bool>("labelSelection");
    QTest::addColumn<bool>("boxSelection");
    QTest::addColumn<QString>("copied");
    QTest::newRow("the label's selection") << true << false << QStringLiteral("15.3");
    QTest::newRow("the focused box's own selection first")
        << true << true << QStringLiteral("typed");
    QTest::newRow("the whole caption when nothing is selected")
        << false << false << QStringLiteral("If it is 5 then it will be 15.3");
}

void TstControls::selectableCaptionCopies()
{
    QFETCH(bool, labelSelection);
    QFETCH(bool, boxSelection);
    QFETCH(QString, copied);
    SelectableFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QCOMPARE(f.label->focusPolicy(), Qt::NoFocus);
    if (boxSelection)
        f.box->selectAll();
    // A known text, so that a copy that did nothing shows up and cannot pass on what an earlier
    // row left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    if (labelSelection) {
        f.drag(f.label->text().indexOf(u"15.3"), 4);
        QCOMPARE(f.label->selectedText(), QStringLiteral("15.3"));
    }
    // Selecting took no focus.
    QCOMPARE(QApplication::focusWidget(), f.box);
    // The key goes to the text box, which has the focus; the label never has it, yet its selection
    // or caption must reach the clipboard when the box has nothing selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // Tab still goes from the box to nothing but the box: the label is not in the chain.
    QTest::keyClick(f.box, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != f.label);
}

void TstControls::selectableCaptionContextMenuCopies()
{
    SelectableFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.doubleClickWord(f.label->text().indexOf(u"then"));
    QCOMPARE(f.label->selectedText(), QStringLiteral("then"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(5, 5), f.label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f.label, &event);
    // The menu opens without blocking sendEvent; the check is repeated until it is the active
    // popup.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList actions;
    QAction *copy = nullptr;
    for (QAction *action : menu->actions()) {
        actions.append(action->text());
        // Compared by its beginning, since the text may go on after the word, for example with a
        // shortcut.
        if (action->text().startsWith(QStringLiteral("&Copy")))
            copy = action;
    }
    QVERIFY2(copy && copy->isEnabled(), qPrintable(actions.join(u',')));
    copy->trigger();
    // An open popup would stay the active one and keep the keyboard from the form.
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("then"));
    QCOMPARE(QApplication::focusWidget(), f.box);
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
    // The point lies inside both widgets and the outline is on top. childAt passes over a widget
    // that is transparent to the mouse, so getting the button shows that clicks go through the
    // outline.
    QCOMPARE(form.childAt(30, 20), under);
}

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
