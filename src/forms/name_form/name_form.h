// The name form: the first window, where the user types a name and plays with three text tools.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

namespace name_form {

class NameForm : public frame::Form
{
public:
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLabel *resultLabel() const { return m_resultLabel; }
    QPushButton *highlightButton() const { return m_highlightButton; }
    QPushButton *countButton() const { return m_countButton; }
    QPushButton *backwardsButton() const { return m_backwardsButton; }
    QPushButton *nextButton() const { return m_nextButton; }

protected:
    void build(QWidget *window) override;

private:
    void highlightText();
    void countLetters();
    void spellBackwards();
    void askAnswer();
    void ask(std::int16_t asked);

    QPointer<QLineEdit> m_nameEdit;
    QPointer<QLabel> m_resultLabel;
    QPointer<QPushButton> m_highlightButton;
    QPointer<QPushButton> m_countButton;
    QPointer<QPushButton> m_backwardsButton;
    QPointer<QPushButton> m_nextButton;
};

} // namespace name_form

// The name form's default instance.
name_form::NameForm &frmRestart();
