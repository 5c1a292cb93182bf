// Windows built again and dialogs opened again must draw with what the style has cached already:
// the style keeps button bevels and icon pixmaps in QPixmapCache under keys taken from the
// palette and the icon, so a new key for the same picture adds one more image for every window
// or dialog opened.
#include "platform/controls.h"
#include "platform/design.h"
#include "platform/dialogs.h"
#include "support/modal_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

// Fusion, noting the cache keys of the bevels and button icons it draws. Dialog buttons have
// icons, as on the desktops that show them.
class NotingStyle : public QProxyStyle
{
public:
    NotingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    QSet<qint64> bevelKeys;
    QMap<QString, qint64> iconKeys; // by button text

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        auto *self = const_cast<NotingStyle *>(this);
        if (element == CE_PushButtonBevel)
            self->bevelKeys.insert(option->palette.cacheKey());
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element == CE_PushButtonLabel && button && !button->icon.isNull())
            self->iconKeys.insert(button->text, button->icon.cacheKey());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // A new icon at every call, as Qt's styles make them, but of a picture of its own: the
    // page's Qt has no images for the dialog buttons (it reads no PNG).
    QIcon standardIcon(
        StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which < SP_DialogOkButton || which > SP_DialogNoButton)
            return QProxyStyle::standardIcon(which, option, widget);
        QPixmap picture(16, 16);
        picture.fill(QColor::fromHsv(int(which - SP_DialogOkButton) * 30, 255, 200));
        return QIcon(picture);
    }
};

enum Dialog { InputDialog, WrongAnswerDialog, ExitDialog };

// Draws the next dialog that opens, then closes it with Escape.
void drawAndCloseNextDialog()
{
    test_support::whenNextModalDialogOpens([](QWidget *dialog) {
        dialog->grab();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

// A window like a form's: its own colours, a few buttons, one of them with the focus.
std::unique_ptr<QWidget> buildWindow(const QColor &background)
{
    auto window = std::make_unique<QWidget>();
    window->resize(200, 120);
    setColours(window.get(), background, Qt::black);
    for (int i = 0; i < 3; ++i) {
        auto *button = new CommandButton(QStringLiteral("Button %1").arg(i), window.get());
        button->setGeometry(10, 10 + 35 * i, 81, 33);
    }
    window->findChild<CommandButton *>()->setFocus();
    return window;
}

} // namespace

class TstStyleCache : public QObject
{
    Q_OBJECT

    NotingStyle *m_style = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_style = new NotingStyle;
        QApplication::setStyle(m_style); // the application owns it from here
    }

    void rebuiltWindowsReuseTheBevels_data()
    {
        QTest::addColumn<QList<QColor>>("backgrounds");
        QTest::newRow("one window built again")
            << QList<QColor> { QColor(0x40, 0x40, 0x40), QColor(0x40, 0x40, 0x40) };
        QTest::newRow("two windows in turn") << QList<QColor> { QColor(0x40, 0x40, 0x40),
            QColor(0xFF, 0x80, 0x00), QColor(0x40, 0x40, 0x40), QColor(0xFF, 0x80, 0x00) };
    }
    void rebuiltWindowsReuseTheBevels()
    {
        QFETCH(QList<QColor>, backgrounds);
        const qsizetype distinct = QSet<QRgb> { backgrounds[0].rgb(), backgrounds[1].rgb() }.size();
        QSet<qint64> firstRound;
        for (qsizetype i = 0; i < backgrounds.size(); ++i) {
            m_style->bevelKeys.clear();
            std::unique_ptr<QWidget> window = buildWindow(backgrounds[i]);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->repaint();
            QVERIFY(!m_style->bevelKeys.isEmpty());
            if (i < distinct)
                firstRound.unite(m_style->bevelKeys);
            else
                QVERIFY2(firstRound.contains(m_style->bevelKeys),
                    qPrintable(QStringLiteral("window %1 drew bevels under new keys").arg(i)));
        }
        // Windows of different colours still get bevels of their own colours.
        QCOMPARE(firstRound.size(), distinct);
    }

    void reopenedDialogsReuseTheButtonIcons_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("buttons");
        QTest::newRow("input dialog") << int(InputDialog) << 2;
        QTest::newRow("wrong-answer dialog") << int(WrongAnswerDialog) << 1;
        QTest::newRow("exit dialog") << int(ExitDialog) << 2;
    }
    void reopenedDialogsReuseTheButtonIcons()
    {
        QFETCH(int, dialog);
        QFETCH(int, buttons);
        QList<QMap<QString, qint64>> seen;
        for (int i = 0; i < 3; ++i) {
            m_style->iconKeys.clear();
            drawAndCloseNextDialog();
            switch (dialog) {
            case InputDialog:
                QVERIFY(test_support::inputDialogAnswer(
                    QStringLiteral("Year?"), QStringLiteral("Answer")));
                break;
            case WrongAnswerDialog:
                QVERIFY(test_support::messageBoxAnswer(
                    QStringLiteral("Wrong"), MessageBoxStyle::Critical, QStringLiteral("Wrong")));
                break;
            case ExitDialog:
                QVERIFY(test_support::messageBoxAnswer(
                    QStringLiteral("Exit?"), MessageBoxStyle::YesNo, QStringLiteral("::Exit")));
                break;
            }
            seen << m_style->iconKeys;
        }
        QCOMPARE(seen[0].size(), buttons);
        QCOMPARE(seen[1], seen[0]);
        QCOMPARE(seen[2], seen[0]);
    }
};

QTEST_MAIN(TstStyleCache)
#include "tst_style_cache.moc"
