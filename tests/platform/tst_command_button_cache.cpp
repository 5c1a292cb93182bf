// Command buttons of a window built again must reuse the bevels the style has cached for the
// same colours, or every rebuilt window adds its buttons' images to the style's cache.
#include "platform/controls.h"
#include "platform/look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

// Fusion, noting the palette cache key of every bevel drawn: the style's pixmap cache keys its
// bevels by it.
class NotingStyle : public QProxyStyle
{
public:
    NotingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    QSet<qint64> bevelKeys;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == CE_PushButtonBevel)
            const_cast<NotingStyle *>(this)->bevelKeys.insert(option->palette.cacheKey());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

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

class TstCommandButtonCache : public QObject
{
    Q_OBJECT

    NotingStyle *m_style = nullptr;

private slots:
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
};

QTEST_MAIN(TstCommandButtonCache)
#include "tst_command_button_cache.moc"
