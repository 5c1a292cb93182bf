#include "platform/dialogs.h"

#include "platform/host.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <map>
#include <utility>

namespace platform {
namespace {

// How wide a usual window manager draws a dialog so that its whole title stands beside the three
// title-bar buttons: the title in the bold title font of a desktop (about 11 points), a button
// of about the height of a title bar for each of close, maximise and minimise, and a margin at
// each end.
int widthForTitle(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    font.setPointSizeF(qMax(font.pointSizeF(), 11.0));
    const QFontMetrics metrics(font);
    const int button = 2 * metrics.height();
    const int margin = metrics.height();
    return metrics.horizontalAdvance(title) + 3 * button + 2 * margin;
}

// A message box sets its own fixed size from its layout when shown, and builds that layout anew
// when its icon changes: once it is complete, an empty row as wide as the title needs keeps the
// dialog from coming out narrower. On a screen narrower than that (a phone's page) the dialog keeps
// to the screen and its title is cut.
void keepTitleWhole(QMessageBox &dialog, const QString &title)
{
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width
            = qMin(widthForTitle(title), widestDialog() - margins.left() - margins.right());
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// Every button box makes new icons for its buttons, and the style keeps each icon's pixmaps in
// QPixmapCache under that icon's own key: each dialog opened left its icons in the cache for good.
// Given one icon per standard button for the whole run before they are drawn, every dialog uses the
// pixmaps already cached.
void shareButtonIcons(QDialogButtonBox *buttons)
{
    static std::map<QDialogButtonBox::StandardButton, QIcon> icons;
    for (QAbstractButton *button : buttons->buttons()) {
        const QDialogButtonBox::StandardButton which = buttons->standardButton(button);
        if (which == QDialogButtonBox::NoButton || button->icon().isNull())
            continue;
        const auto [shared, first] = icons.try_emplace(which, button->icon());
        if (!first)
            button->setIcon(shared->second);
    }
}

void shareButtonIcons(QDialog &dialog)
{
    for (auto *buttons : dialog.findChildren<QDialogButtonBox *>())
        shareButtonIcons(buttons);
}

// The form a dialog belongs to, which owns it: the platform keeps the dialog above that form,
// brings it back when the form is clicked or activated, and places it as it places a dialog with an
// owner. A press through the accessibility interface can come while no window of the program is
// active, and so can the next ask of the gate, opened as the dialog before it goes: then the one
// form on screen.
QWidget *owningForm()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *shown = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() != Qt::Window)
            continue;
        if (shown)
            return nullptr; // no telling which
        shown = window;
    }
    return shown;
}

// Shows a dialog modal to the application without an event loop of its own: it goes once
// answered, and answer runs once, as it finishes.
template<class Answer> void openDialog(QDialog *dialog, Answer answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog,
        [dialog, answer = std::move(answer), answered = false](int result) mutable {
            if (std::exchange(answered, true))
                return;
            answer(dialog, result);
        });
    dialog->show();
}

class QtDialogs final : public Dialogs
{
public:
    void messageBox(const QString &prompt, MessageBoxStyle style, const QString &title,
        MessageBoxAnswer answered) override
    {
        auto *dialog = new QMessageBox(owningForm());
        dialog->setWindowTitle(title);
        dialog->setText(prompt);
        dialog->setTextFormat(Qt::PlainText);
        if (style == MessageBoxStyle::YesNo) {
            dialog->setIcon(QMessageBox::NoIcon);
            dialog->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            dialog->setDefaultButton(QMessageBox::Yes);
            // Closing the dialog is the No answer.
            dialog->setEscapeButton(QMessageBox::No);
        } else {
            dialog->setIcon(QMessageBox::Critical);
            dialog->setStandardButtons(QMessageBox::Ok);
        }
        keepTitleWhole(*dialog, title);
        shareButtonIcons(*dialog);
        openDialog(dialog, [style, answered = std::move(answered)](QDialog *shown, int) {
            if (style != MessageBoxStyle::YesNo) {
                answered(MessageBoxResult::Ok);
                return;
            }
            // Closed from its title bar, it finishes before it takes the escape button for the
            // one clicked: only a click on Yes is Yes.
            auto *box = static_cast<QMessageBox *>(shown);
            const bool yes
                = box->clickedButton() && box->clickedButton() == box->button(QMessageBox::Yes);
            answered(yes ? MessageBoxResult::Yes : MessageBoxResult::No);
        });
    }

    void inputDialog(
        const QString &prompt, const QString &title, InputDialogAnswer answered) override
    {
        auto *dialog = new QInputDialog(owningForm());
        dialog->setWindowTitle(title);
        dialog->setLabelText(prompt);
        dialog->setInputMode(QInputDialog::TextInput);
        dialog->setTextValue(QString());
        // The dialog's layout keeps it to what its contents need, so the entry field is what widens
        // it to the width its title needs.
        auto *field = dialog->findChild<QLineEdit *>();
        if (field) {
            const QMargins margins
                = dialog->layout() ? dialog->layout()->contentsMargins() : QMargins();
            field->setMinimumWidth(widthForTitle(title) - margins.left() - margins.right());
        }
        dialog->sizeHint(); // builds the dialog's controls, buttons included
        // On a screen narrower than that (a phone's page) the dialog keeps to the screen: the field
        // narrower, the prompt over more lines when it is wider than the screen itself.
        if (const int room = widestDialog(); field && dialog->sizeHint().width() > room) {
            const QMargins margins = dialog->layout()->contentsMargins();
            if (auto *label = dialog->findChild<QLabel *>();
                label && label->sizeHint().width() > room - margins.left() - margins.right())
                label->setWordWrap(true);
            field->setMinimumWidth(
                qMax(0, field->minimumWidth() - (dialog->sizeHint().width() - room)));
        }
        shareButtonIcons(*dialog);
        openDialog(dialog, [answered = std::move(answered)](QDialog *shown, int result) {
            answered(result == QDialog::Accepted ? static_cast<QInputDialog *>(shown)->textValue()
                                                 : QString());
        });
    }
};

// Made on first use, not before main(): no object of Qt's is built before the application's.
Dialogs &qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

Dialogs *current = nullptr;

} // namespace

Dialogs &dialogs()
{
    return current ? *current : qtDialogs();
}

void setDialogs(Dialogs *replacement)
{
    current = replacement;
}

} // namespace platform
