#include "forms/hour_conversion/hour_conversion_form.h"

#include "core/conversions.h"
#include "core/text.h"
#include "core/welcome.h"
#include "frame/module1.h"
#include "frame/program.h"
#include "platform/announce.h"
#include "platform/controls.h"
#include "platform/design.h"
#include "platform/dialogs.h"
#include "platform/focus.h"
#include "platform/line_wrap.h"

#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>

using namespace platform;
using namespace core;

namespace hour_conversion {
namespace {

// A colour value, not a QColor: a system colour's QColor reads the palette, which a constant's
// initialiser would do before main().
constexpr std::uint32_t darkGrey = 0x00404040u;

// The tab order, by object name: the text box, the first eight rows left before right, the exit
// button, then the last row right before left.
constexpr std::array<QStringView, 20> tabOrder { u"txtFinal", u"cmdCanadatopak", u"cmdPaktocanada",
    u"Command1", u"Command4", u"cmdCanadatoIndia", u"Command2", u"Command5", u"Command3",
    u"Command7", u"Command6", u"Command11", u"Command10", u"Command9", u"Command8", u"Command12",
    u"Command13", u"Command16", u"Command14", u"Command15" };

// The conversion buttons stand in nine rows of opposite directions, left column first.
void placeConversionButton(QWidget *button, std::size_t index)
{
    // Even indexes go left and odd ones right, on the row given by the halved index. Index 7 is on
    // row 3, so top is 1080 + 600 * 3 = 2880, in the right column. With a height of 495, the step
    // of 600 leaves a gap of 105 between rows.
    const int top = 1080 + 600 * int(index / 2);
    if (index % 2 == 0)
        placeTwips(button, 0, top, 1575, 495);
    else
        placeTwips(button, 2880, top, 1695, 495);
}

// The text as typed, line breaks as "\n". toPlainText() would also turn no-break spaces into
// spaces, which the leading-number parse does not skip.
QString typedText(const QPlainTextEdit *box)
{
    // Typing 9, Enter and pm gives one string with a paragraph separator in the middle, which
    // becomes "9\npm". A no-break space before the 9 is kept, so that such a text reads as 0 and
    // not as 9.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

void HourConversionForm::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Welcome Velquari"));
    window->resize(twips(4680), twips(7455));
    setColours(window, oleColor(darkGrey), oleColor(0x0080C0FFu));

    // Made in this order, which is the order the controls stand over one another in.
    m_exitButton = new CommandButton(QStringLiteral("Exit :"), window);
    m_exitButton->setObjectName(QStringLiteral("Command16"));
    placeTwips(m_exitButton, 3720, 480, 855, 255);
    onClick(m_exitButton.data(), &HourConversionForm::confirmExit);
    addConversionButtons(window);
    addHourBox(window);
    addResult(window);
    m_titleLabel = new Label(QStringLiteral("Zonavel"), window);
    m_titleLabel->setObjectName(QStringLiteral("Label2"));
    placeTwips(m_titleLabel, 1080, 0, 2415, 375);
    setColours(m_titleLabel, oleColor(darkGrey), oleColor(0x00FFFFC0u));
    m_titleLabel->setFont(namedFont(QStringLiteral("ITC Officina Sans Book"), 18));

    QWidget *previous = nullptr;
    for (QStringView name : tabOrder) {
        auto *control = window->findChild<QWidget *>(name.toString(), Qt::FindDirectChildrenOnly);
        Q_ASSERT(control);
        if (previous && control)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    m_hourEdit->setFocus();
}

void HourConversionForm::addConversionButtons(QWidget *window)
{
    const auto &table = conversionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Conversion &row = table[i];
        auto *button = new CommandButton(row.caption.toString(), window);
        button->setObjectName(row.button.toString());
        placeConversionButton(button, i);
        onClick(button, [this, &row] { convert(row); });
    }
}

void HourConversionForm::addHourBox(QWidget *window)
{
    m_hourEdit = new TextBox(window);
    m_hourEdit->setObjectName(QStringLiteral("txtFinal"));
    placeTwips(m_hourEdit, 1560, 480, 1215, 495);
    m_hourEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hourEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons; Enter starts a new line.
    m_hourEdit->setTabChangesFocus(true);
    // The box has no maximum length: a pasted million characters must not hang the window.
    wrapLongRunsAnywhere(m_hourEdit);
    setTextBoxColours(m_hourEdit, oleColor(0x00FF8080u), oleColor(0x0080C0FFu));
    m_hourEdit->setFont(namedFont(QStringLiteral("MS Sans Serif"), 9.75));
    m_hourEdit->setAccessibleName(QStringLiteral("Hour"));
}

// The result in its rounded outline, above it.
void HourConversionForm::addResult(QWidget *window)
{
    m_outline = new RoundedOutline(oleColor(0x0000C0C0u), window);
    m_outline->setObjectName(QStringLiteral("Shape1"));
    placeTwips(m_outline, 120, 6600, 4455, 735);

    auto *result = new Label(QStringLiteral("Please Only type in Whole Numbers."), window);
    // The result can be selected and copied, say into a message.
    result->setSelectableByMouse();
    m_resultLabel = result;
    m_resultLabel->setObjectName(QStringLiteral("lblFinal"));
    placeTwips(m_resultLabel, 240, 6720, 4455, 495);
    setColours(m_resultLabel, oleColor(darkGrey), oleColor(0x0000FFFFu));
    m_resultLabel->setFont(namedFont(QStringLiteral("Arial"), 12));
    m_resultLabel->setAccessibleDescription(QStringLiteral("Result"));
    m_resultLabel->raise();
}

void HourConversionForm::onLoad()
{
    window()->setWindowTitle(welcomeCaption(Module1::strUserName));
}

// Goes from caption to object name through the table, since build names the buttons by row.button.
// The caption must match exactly, case included, and the first matching row wins.
QPushButton *HourConversionForm::conversionButton(QStringView caption) const
{
    const auto &table = conversionTable();
    const auto row = std::find_if(table.begin(), table.end(),
        [caption](const Conversion &r) { return r.caption == caption; });
    QWidget *w = window();
    if (!w || row == table.end())
        return nullptr;
    // Reached only with a window and a found row, since row may not be dereferenced at the end of
    // the table.
    return w->findChild<QPushButton *>(row->button.toString(), Qt::FindDirectChildrenOnly);
}

void HourConversionForm::convert(const Conversion &row)
{
    m_resultLabel->setText(conversionSentence(row, typedText(m_hourEdit)));
    // Must follow setText: the call gets the label and not the sentence, so the label has to hold
    // the new result already.
    announce(m_resultLabel);
}

void HourConversionForm::confirmExit()
{
    messageBox(QStringLiteral("Are you sure, you want to Exit"), MessageBoxStyle::YesNo,
        QStringLiteral("::Exit"), [this](MessageBoxResult answer) {
            if (text::toInt16(buttonNumber(answer)) == buttonNumber(MessageBoxResult::Yes))
                endProgram();
        });
}

} // namespace hour_conversion

hour_conversion::HourConversionForm &frmForm1()
{
    return frame::Program::current().instance<hour_conversion::HourConversionForm>();
}
