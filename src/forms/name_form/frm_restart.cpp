#include "forms/name_form/frm_restart.h"

#include "forms/name_form/name_tools.h"
#include "frame/frame.h"
#include "platform/controls.h"
#include "platform/look.h"
#include "platform/text.h"

#include <QLineEdit>

#include <limits>

using namespace platform;

namespace name_form {

void FrmRestart::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Welcome"));
    window->resize(twips(4680), twips(3195));
    setColours(window, oleColor(systemHighlight), window->palette().color(QPalette::WindowText));

    m_txtFinal = new QLineEdit(QStringLiteral("Please enter your Name in here. "), window);
    placeTwips(m_txtFinal, 0, 600, 3135, 495);
    // Qt's line edit would cut text at 32767 characters; the text box has no maximum length.
    m_txtFinal->setMaxLength(std::numeric_limits<int>::max());
    m_txtFinal->setAccessibleName(QStringLiteral("Name"));

    auto button = [window](const QString &caption, int top) {
        auto *b = new CommandButton(caption, window);
        placeTwips(b, 3360, top, 1215, 495);
        return b;
    };
    m_cmdHighLight = button(QStringLiteral("&Highlight the Textbox"), 720);
    m_command1 = button(QStringLiteral("&How many Letters ?"), 1320);
    m_cmdBackwards = button(QStringLiteral("&Your name but Backwards"), 1920);

    m_lblFinal = new Caption(QString(), window);
    placeTwips(m_lblFinal, 0, 1560, 3255, 1575);
    setColours(m_lblFinal, oleColor(systemHighlight), oleColor(0x000080FFu));
    m_lblFinal->setFont(namedFont(QStringLiteral("OCRA"), 12));
    m_lblFinal->setAccessibleDescription(QStringLiteral("Result"));

    m_cmdNext = button(QStringLiteral("Next::>>"), 2640);

    QWidget::setTabOrder(m_txtFinal, m_cmdHighLight);
    QWidget::setTabOrder(m_cmdHighLight, m_command1);
    QWidget::setTabOrder(m_command1, m_cmdBackwards);
    QWidget::setTabOrder(m_cmdBackwards, m_cmdNext);
    m_txtFinal->setFocus();

    onClick(m_cmdHighLight.data(), &FrmRestart::highlightText);
    onClick(m_command1.data(), &FrmRestart::countLetters);
    onClick(m_cmdBackwards.data(), &FrmRestart::spellBackwards);
    onClick(m_cmdNext.data(), &FrmRestart::askAnswer);
}

void FrmRestart::highlightText()
{
    m_txtFinal->setSelection(0, text::length(m_txtFinal->text()));
    m_txtFinal->setFocus(Qt::OtherFocusReason);
}

void FrmRestart::countLetters()
{
    m_lblFinal->setText(letterCountCaption(m_txtFinal->text()));
}

void FrmRestart::spellBackwards()
{
    m_lblFinal->setText(backwardsCaption(m_txtFinal->text()));
}

void FrmRestart::askAnswer()
{
    // The answer gate comes with the windows it leads to.
}

} // namespace name_form

name_form::FrmRestart &frmRestart()
{
    return frame::Frame::current().instance<name_form::FrmRestart>();
}
