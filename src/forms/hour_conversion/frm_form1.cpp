/*
 * Builds a window with one button for each row of the conversion table and turns the text in the
 * box into a result sentence. A click carries its row to convert, which reads the box through
 * typedText, has HourConversion::caption make the sentence and puts it in the label. The form
 * keeps only pointers to its widgets, so the box is read afresh at each click. build must have run
 * before convert, which follows those pointers without checking them.
 */
#include "forms/hour_conversion/frm_form1.h"

#include "forms/hour_conversion/conversions.h"
#include "forms/hour_conversion/welcome.h"
#include "frame/frame.h"
#include "frame/module1.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/look.h"
#include "platform/text.h"

#include <QTextDocument>

using namespace platform;

namespace hour_conversion {
namespace {

// Shared by the window and both labels, so a change here keeps the three alike.
const QColor darkGrey = oleColor(0x00404040u);

// The conversion buttons stand in nine rows of opposite directions, left column first.
void placeConversionButton(QWidget *button, std::size_t index)
{
    // The division drops the remainder, so two neighbouring indexes share a row: index 5 gives row
    // 2 and top 1080 + 600 * 2 = 2280, and being odd it goes to the right. The last row, at 5880,
    // ends at 6375, above the outline at 6600.
    const int top = 1080 + 600 * int(index / 2);
    if (index % 2 == 0)
        placeTwips(button, 0, top, 1575, 495);
    else
        placeTwips(button, 2880, top, 1695, 495);
}

// The text as typed, line breaks as "\n". toPlainText() would also turn no-break spaces into
// blanks, which the leading-number parse does not skip.
QString typedText(const QPlainTextEdit *box)
{
    // The document marks a new paragraph with U+2029 and a line break inside one with U+2028. Each
    // is replaced by a single character, so the text keeps its length.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

void FrmForm1::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Welcome Velquari"));
    window->resize(twips(4680), twips(7455));
    setColours(window, darkGrey, oleColor(0x0080C0FFu));

    m_command16 = new CommandButton(QStringLiteral("Exit :"), window);
    m_command16->setObjectName(QStringLiteral("Command16"));
    placeTwips(m_command16, 3720, 480, 855, 255);
    onClick(m_command16.data(), &FrmForm1::confirmExit);

    std::vector<QPushButton *> buttons;
    const auto &table = conversionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Conversion &row = table[i];
        auto *button = new CommandButton(row.caption.toString(), window);
        button->setObjectName(row.button.toString());
        placeConversionButton(button, i);
        // The handler holds a reference to the row and not a copy, so the table must outlive the
        // button.
        onClick(button, [this, &row] { convert(row); });
        buttons.push_back(button);
    }

    m_txtFinal = new QPlainTextEdit(window);
    m_txtFinal->setObjectName(QStringLiteral("txtFinal"));
    placeTwips(m_txtFinal, 1560, 480, 1215, 495);
    m_txtFinal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtFinal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons; Enter starts a new line.
    m_txtFinal->setTabChangesFocus(true);
    setTextBoxColours(m_txtFinal, oleColor(0x00FF8080u), oleColor(0x0080C0FFu));
    m_txtFinal->setFont(namedFont(QStringLiteral("MS Sans Serif"), 9.75));
    m_txtFinal->setAccessibleName(QStringLiteral("Hour"));

    m_shape1 = new RoundedOutline(oleColor(0x0000C0C0u), window);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(m_shape1, 120, 6600, 4455, 735);

    m_lblFinal = new Caption(QStringLiteral("Please Only type in Whole Numbers."), window);
    m_lblFinal->setObjectName(QStringLiteral("lblFinal"));
    placeTwips(m_lblFinal, 240, 6720, 4455, 495);
    setColours(m_lblFinal, darkGrey, oleColor(0x0000FFFFu));
    m_lblFinal->setFont(namedFont(QStringLiteral("Arial"), 12));
    m_lblFinal->setAccessibleDescription(QStringLiteral("Result"));
    // The label and the outline cover the same area (6720 to 7215 within 6600 to 7335 from the
    // top), so the label has to be in front.
    m_lblFinal->raise();

    m_label2 = new Caption(QStringLiteral("Zonavel"), window);
    m_label2->setObjectName(QStringLiteral("Label2"));
    placeTwips(m_label2, 1080, 0, 2415, 375);
    setColours(m_label2, darkGrey, oleColor(0x00FFFFC0u));
    m_label2->setFont(namedFont(QStringLiteral("ITC Officina Sans Book"), 18));

    // The text box, the first eight rows left before right, the exit button, then the last row
    // right before left.
    std::vector<QWidget *> order { m_txtFinal };
    // The fixed indexes 16 and 17 are the ninth row, so the table must have at least eighteen
    // entries. Further rows would get a button but no place in this order.
    order.insert(order.end(), buttons.begin(), buttons.begin() + 16);
    order.push_back(m_command16);
    order.push_back(buttons[17]);
    order.push_back(buttons[16]);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_txtFinal->setFocus();
}

void FrmForm1::onLoad()
{
    // Takes the place of the fixed title from build, so strUserName must be set before this runs.
    frmForm1().window()->setWindowTitle(welcomeCaption(Module1::strUserName));
}

QPushButton *FrmForm1::conversionButton(const QString &name) const
{
    // Finds the button by the object name that build took from the table. The search covers direct
    // children of the window only, and the exit button also matches under its own name,
    // "Command16".
    QWidget *w = window();
    return w ? w->findChild<QPushButton *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

void FrmForm1::convert(const Conversion &row)
{
    m_lblFinal->setText(HourConversion::caption(row, typedText(m_txtFinal)));
}

void FrmForm1::confirmExit()
{
    const int answer = dialogs().messageBox(
        QStringLiteral("Are you sure, you want to Exit"), YesNo, QStringLiteral("::Exit"));
    // Any answer but Yes leaves the window as it was.
    if (text::toInt16(answer) == Yes)
        frame::Frame::current().end();
}

} // namespace hour_conversion

hour_conversion::FrmForm1 &frmForm1()
{
    return frame::Frame::current().instance<hour_conversion::FrmForm1>();
}
