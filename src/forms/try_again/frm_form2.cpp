#include "forms/try_again/frm_form2.h"

#include "forms/name_form/frm_restart.h"
#include "frame/frame.h"
#include "platform/controls.h"
#include "platform/look.h"
#include "time_config.h"

using namespace platform;

namespace try_again {

void FrmForm2::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Try again"));
    window->resize(twips(4680), twips(3195));

    // Created back to front: a later sibling stacks over an earlier one.
    m_command1 = new CommandButton(QStringLiteral("&Restart"), window);
    placeTwips(m_command1, 3360, 2640, 1215, 495);

    m_lblFinal = new Caption(QString(), window);
    placeTwips(m_lblFinal, 0, 0, 2175, 855);
    m_lblFinal->setFont(namedFont(QStringLiteral("Tekton"), 11.25, true));
    // The credit is two lines by its own line break; a line too wide is cut off at the right
    // rather than wrapped onto a third line.
    m_lblFinal->setWordWrap(false);
    m_lblFinal->setAccessibleDescription(QStringLiteral("Result"));

    m_label1 = new Caption(QStringLiteral("Wrong Password"), window);
    placeTwips(m_label1, 720, 1320, 3375, 495);
    m_label1->setFont(namedFont(QStringLiteral("Arial"), 18));

    // The button is the only control that takes the focus.
    m_command1->setFocus();

    onClick(m_command1.data(), &FrmForm2::restart);
}

void FrmForm2::onLoad()
{
    // Both parts are fixed at build time, and the configure step has made sure each is one line.
    const QString lead = QString::fromUtf16(time_config::creditLead) + QStringLiteral("\r\n");
    m_lblFinal->setText(lead + QString::fromUtf16(time_config::creditAuthor));
}

void FrmForm2::restart()
{
    frame::Frame::current().handOver(*this, frmRestart());
}

} // namespace try_again

try_again::FrmForm2 &frmForm2()
{
    return frame::Frame::current().instance<try_again::FrmForm2>();
}
