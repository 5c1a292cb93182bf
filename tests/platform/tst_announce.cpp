// Results spoken by screen readers: what the accessibility interface shows and tells of a result
// label that is announced, and that nothing else changes.
#include "platform/announce.h"
#include "platform/controls.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <vector>

using namespace platform;

namespace {

// The words of each notification as it became showing. Qt tells the accessibility bridge of a
// widget that becomes showing as it sends the widget its show event; without a bridge (the tests'
// platform has none) the show events are what can be seen.
class ShownNotifications : public QObject
{
public:
    ShownNotifications() { qApp->installEventFilter(this); }
    QStringList words;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
            if (iface && iface->role() == QAccessible::Notification)
                words << iface->text(QAccessible::Name);
        }
        return false;
    }
};

// A window like the name form: a text box that has focus and a result label.
struct Form
{
    Form()
    {
        window.resize(300, 200);
        box = new QLineEdit(QStringLiteral("red fox"), &window);
        box->setGeometry(0, 0, 200, 30);
        label = new Label(QString(), &window);
        label->setGeometry(0, 50, 250, 100);
        label->setAccessibleDescription(QStringLiteral("Result"));
        window.show();
        window.activateWindow();
        box->setFocus();
    }

    QWidget window;
    QPointer<QLineEdit> box;
    QPointer<Label> label;
};

std::vector<QAccessibleInterface *> childrenOf(QAccessibleInterface *iface)
{
    std::vector<QAccessibleInterface *> children;
    for (int i = 0; i < iface->childCount(); ++i)
        children.push_back(iface->child(i));
    return children;
}

} // namespace

class TstAnnounce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyAnnouncementShowsANotification_data();
    void everyAnnouncementShowsANotification();
    void theLabelStaysALabel();
    void nothingOnScreenOrInFocusChanges();
};

void TstAnnounce::everyAnnouncementShowsANotification_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("one result") << QStringList { QStringLiteral("Your name Consists 7 Letters") };
    QTest::newRow("another result") << QStringList { QStringLiteral("Your name Consists 7 Letters"),
        QStringLiteral("The name red fox is spelled Xof Der when wrote backwards") };
    QTest::newRow("the same result again")
        << QStringList { QStringLiteral("Your name Consists 7 Letters"),
               QStringLiteral("Your name Consists 7 Letters") };
    QTest::newRow("markup and line breaks as they are")
        << QStringList { QStringLiteral("<b>x</b> & y\r\nz") };
}

void TstAnnounce::everyAnnouncementShowsANotification()
{
    QFETCH(QStringList, captions);
    Form form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    ShownNotifications shown;
    for (const QString &caption : captions) {
        form.label->setText(caption);
        announce(form.label);
    }
    // One notification per announcement, even when the words are the last ones again: a screen
    // reader speaks a notification each time it becomes showing.
    QCOMPARE(shown.words, captions);

    // It stays in the tree under the label, showing, with the last caption as its name.
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(form.label);
    QAccessibleInterface *notification = nullptr;
    for (QAccessibleInterface *child : childrenOf(label))
        if (child->role() == QAccessible::Notification)
            notification = child;
    QVERIFY(notification);
    QCOMPARE(notification->text(QAccessible::Name), captions.back());
    QVERIFY(!notification->state().invisible);
    QVERIFY(!notification->state().focusable);
}

void TstAnnounce::theLabelStaysALabel()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    const QString caption = QStringLiteral("If it is 5 'O clock in Canada then it will be 15.3 "
                                           "'O clock in India");
    form.label->setText(caption);
    announce(form.label);
    announce(form.label);
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(form.label);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), caption);
    QCOMPARE(label->text(QAccessible::Description), QStringLiteral("Result"));
    // One notification for the label, however often it is announced.
    int notifications = 0;
    for (QAccessibleInterface *child : childrenOf(label))
        notifications += child->role() == QAccessible::Notification;
    QCOMPARE(notifications, 1);
    // The window holds the text box and the label, and nothing beside them.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form.window);
    QCOMPARE(window->childCount(), 2);
}

void TstAnnounce::nothingOnScreenOrInFocusChanges()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QTRY_VERIFY(form.box->hasFocus());
    form.label->setText(QStringLiteral("Your name Consists 7 Letters"));
    const QImage before = form.window.grab().toImage();
    announce(form.label);
    announce(form.label);
    QCoreApplication::processEvents();
    QCOMPARE(form.window.grab().toImage(), before);
    QVERIFY(form.box->hasFocus());
    QCOMPARE(QApplication::focusWidget(), form.box.data());
    // Clicks on the label still reach the label.
    for (const QPoint &point : { QPoint(0, 50), QPoint(1, 51), QPoint(100, 100) })
        QCOMPARE(form.window.childAt(point), form.label.data());
}

QTEST_MAIN(TstAnnounce)
#include "tst_announce.moc"
