#include "platform/host.h"
#include "platform/host_accessibility.h"
#include "platform/host_drag.h"
#include "platform/host_input.h"
#include "platform/host_menus.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <emscripten.h>

// The page listens for this event (packaging/web/loader.js).
// clang-format off
EM_JS(void, time_notify_page_of_end, (int code), {
    if (typeof window !== "undefined")
        window.dispatchEvent(new CustomEvent("timeended", { detail: code }));
});
// clang-format on

namespace platform {
namespace {

// The frame Qt for wasm draws around a window with a title bar, left and right together, for a
// dialog not shown yet.
constexpr int frameSidesGuess = 8;

// Qt for wasm keeps a window's title bar below the screen's top edge and nothing else: a window
// at (0, 0) has its left frame edge off the page. Each window is moved whole into the screen's
// available room, or to its top left corner when it is larger (the dialogs keep to the screen's
// width themselves, widestDialog(); a form keeps its size, as its controls stand where they are).
void fitOnScreen(QWidget *window)
{
    if (!window->isWindow() || window->windowType() == Qt::ToolTip
        || window->windowType() == Qt::Popup || !window->screen())
        return;
    const QRect room = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint at(
        qBound(room.left(), frame.x(), qMax(room.left(), room.right() + 1 - frame.width())),
        qBound(room.top(), frame.y(), qMax(room.top(), room.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window->move(at);
}

class WindowsOnScreen final : public QObject
{
    Q_OBJECT
public:
    explicit WindowsOnScreen(QObject *parent)
        : QObject(parent)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            fitOnScreen(static_cast<QWidget *>(watched));
        return false;
    }
};

void keepWindowsOnScreen()
{
    static WindowsOnScreen *filter = nullptr;
    if (filter)
        return;
    filter = new WindowsOnScreen(qApp);
    qApp->installEventFilter(filter);
    // A phone turned, a page resized: the windows move back inside.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, filter, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    fitOnScreen(window);
            }
        });
        // At a new device pixel ratio (browser zoom) each window's backing store starts afresh:
        // once the change has settled, every control is drawn again on it.
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, filter, [] {
            QTimer::singleShot(0, qApp, [] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (!window->isVisible())
                        continue;
                    for (QWidget *child : window->findChildren<QWidget *>())
                        child->update();
                    window->update();
                }
            });
        });
    }
}

// Makes each font the forms are drawn with available the first time a form's font names it. A
// page has no fontconfig and only the fonts Qt for wasm brings, so the program carries the ones
// Linux draws the forms with; the narrow one, which only the try-again window shows, stays out of
// the start.
void addFormFonts(const QFont &font)
{
    static struct
    {
        const char16_t *family;
        const char16_t *file;
        bool added;
    } fonts[] = {
        { u"Liberation Sans", u":/fonts/LiberationSans-Regular.ttf", false },
        { u"Liberation Sans Narrow", u":/fonts/LiberationSansNarrow-Bold.ttf", false },
    };
    const QStringList families = font.families();
    for (auto &each : fonts) {
        if (!each.added && families.contains(QStringView(each.family))) {
            each.added = true;
            // The bytes where the program keeps them: given the file's name, Qt would copy the
            // whole font once to add it and again when it first draws with it.
            const QResource file(QString::fromUtf16(each.file));
            const auto *bytes = reinterpret_cast<const char *>(file.data());
            QFontDatabase::addApplicationFontFromData(
                file.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(bytes, qsizetype(file.size()))
                    : file.uncompressedData());
        }
    }
}

} // namespace

void fitFontToHost(QFont &font)
{
    addFormFonts(font); // before any font of the forms is matched
    // Hinted as fontconfig has the fonts hinted on Linux (slight: vertically only), so that the
    // page draws the same pixels; without fontconfig Qt would not hint them at all.
    font.setHintingPreference(QFont::PreferVerticalHinting);
}

void showWindow(QWidget *window)
{
    keepWindowsOnScreen();
    keepTextInPlace();
    // showNormal() sets the state itself instead of taking the platform's default state.
    window->showNormal();
    startAccessibilityMirror();
    startInputBridge();
    startBrowserPaste();
}

int widestDialog()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return INT_MAX;
    int sides = frameSidesGuess;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window) {
            sides = window->frameGeometry().width() - window->width();
            break;
        }
    }
    return screen->availableGeometry().width() - sides;
}

void endRun(int code)
{
    // QApplication::exec() in a page hands the browser its loop and never returns; the event
    // loop it began is gone with its stack, so there is none to leave (exit() would reach for it).
    time_notify_page_of_end(code);
}

} // namespace platform

#include "host_web.moc"
