// The hour conversion window: the user types an hour and one of eighteen buttons converts it
// from one place to another.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace core {
struct Conversion;
} // namespace core

namespace hour_conversion {

class HourConversionForm : public frame::Form
{
public:
    QPlainTextEdit *hourEdit() const { return m_hourEdit; }
    QLabel *resultLabel() const { return m_resultLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *outline() const { return m_outline; }
    QPushButton *exitButton() const { return m_exitButton; }
    // A conversion button by its caption, e.g. "India to UK"; nullptr when not loaded.
    QPushButton *conversionButton(QStringView caption) const;

protected:
    void build(QWidget *window) override;
    void onLoad() override;

private:
    void addConversionButtons(QWidget *window);
    void addHourBox(QWidget *window);
    void addResult(QWidget *window);
    void convert(const core::Conversion &row);
    void confirmExit();

    QPointer<QPlainTextEdit> m_hourEdit;
    QPointer<QLabel> m_resultLabel;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_outline;
    QPointer<QPushButton> m_exitButton;
};

} // namespace hour_conversion

// The hour conversion window's default instance.
hour_conversion::HourConversionForm &frmForm1();
