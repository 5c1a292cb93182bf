// The name form: the first window, where the user types a name and plays with three text tools.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace name_form {

class FrmRestart : public frame::Form
{
public:
    QLineEdit *txtFinal() const { return m_txtFinal; }
    QLabel *lblFinal() const { return m_lblFinal; }
    QPushButton *cmdHighLight() const { return m_cmdHighLight; }
    QPushButton *Command1() const { return m_command1; }
    QPushButton *cmdBackwards() const { return m_cmdBackwards; }
    QPushButton *cmdNext() const { return m_cmdNext; }

protected:
    void build(QWidget *window) override;

private:
    void highlightText();
    void countLetters();
    void spellBackwards();
    void askAnswer();

    QPointer<QLineEdit> m_txtFinal;
    QPointer<QLabel> m_lblFinal;
    QPointer<QPushButton> m_cmdHighLight;
    QPointer<QPushButton> m_command1;
    QPointer<QPushButton> m_cmdBackwards;
    QPointer<QPushButton> m_cmdNext;
};

} // namespace name_form

// The name form's default instance.
name_form::FrmRestart &frmRestart();
