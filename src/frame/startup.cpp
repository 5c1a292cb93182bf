#include "frame/startup.h"

#include "time_config.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace frame {
namespace {

// A message of Qt's held back while the application is created.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldLock;

// Made on first use, as the application's objects are, rather than before main().
QList<HeldMessage> &held()
{
    static QList<HeldMessage> messages;
    return messages;
}

QString env(const char *name)
{
    return qEnvironmentVariable(name).trimmed();
}

// The window systems asked for, and who asked: the command line's -platform wins over
// QT_QPA_PLATFORM, as in Qt.
struct PlatformRequest
{
    QString origin; // empty when nobody named one
    QStringList names;
};

PlatformRequest &platformRequest()
{
    static PlatformRequest request;
    return request;
}

// Reads the command line as QGuiApplication does before it removes what it takes: "-platform NAME"
// or "--platform NAME" (not "-platform=NAME"), the last one counting, and past the values of Qt's
// other options that take one.
PlatformRequest requestedPlatform(int argc, char **argv)
{
    PlatformRequest request;
    QString requested;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        request.origin = QStringLiteral("QT_QPA_PLATFORM");
        requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    }
    static const char *const takesValue[] = { "-platformpluginpath", "-platformtheme",
        "-qwindowgeometry", "-qwindowtitle", "-qwindowicon" };
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || argv[i][0] != '-')
            continue;
        const QByteArrayView arg = argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (arg == "-platform") {
            if (++i < argc && argv[i]) {
                request.origin = QStringLiteral("-platform");
                requested = QString::fromLocal8Bit(argv[i]);
            }
        } else if (std::any_of(std::begin(takesValue), std::end(takesValue),
                       [&](const char *option) { return arg == option; })) {
            ++i;
        }
    }
    // Names tried in turn, each perhaps with options: "wayland;xcb:opt".
    for (const QString &entry : requested.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (!name.isEmpty())
            request.names.append(name);
    }
    return request;
}

// Why no window could be opened, from what was asked for and Qt's last word (which lists the
// window systems it has).
QString noWindowReason(const QString &qtMessage)
{
    const PlatformRequest &request = platformRequest();
    const QStringList &requested = request.names;
    const QString requestedText = requested.join(QStringLiteral(", "));
    const QString undo = request.origin == QLatin1String("QT_QPA_PLATFORM")
        ? QStringLiteral("unset it")
        : QStringLiteral("leave it out");

    // Qt ends its message with "Available platform plugins are: a, b, c." on a line of its own.
    // (Read without QRegularExpression, which the page's Qt leaves out.)
    const QLatin1String listed("Available platform plugins are: ");
    const qsizetype at = qtMessage.indexOf(listed);
    QStringView list
        = at < 0 ? QStringView() : QStringView(qtMessage).mid(at + listed.size()).trimmed();
    if (list.endsWith(u'.'))
        list.chop(1);
    QStringList available;
    if (!list.contains(u'\n')) {
        for (const QStringView name : list.split(u',', Qt::SkipEmptyParts))
            available.append(name.trimmed().toString());
    }
    if (!request.origin.isEmpty() && requested.isEmpty())
        return available.isEmpty()
            ? QStringLiteral("%1 names no window system; %2").arg(request.origin, undo)
            : QStringLiteral("%1 names no window system; %2 or name one of: %3")
                  .arg(request.origin, undo, available.join(QStringLiteral(", ")));
    if (!requested.isEmpty() && !available.isEmpty()) {
        bool anyInstalled = false;
        for (const QString &name : requested)
            anyInstalled = anyInstalled || available.contains(name);
        if (!anyInstalled)
            return QStringLiteral("%1 names the window system \"%2\", which is not installed; %3 "
                                  "or name one of: %4")
                .arg(request.origin, requestedText, undo, available.join(QStringLiteral(", ")));
    }

    bool wantsX = requested.isEmpty();
    bool wantsWayland = requested.isEmpty();
    for (const QString &name : requested) {
        wantsX = wantsX || name == QLatin1String("xcb");
        wantsWayland = wantsWayland || name.startsWith(QLatin1String("wayland"));
    }
    if (!wantsX && !wantsWayland)
        return QStringLiteral("the window system \"%1\" named by %2 could not be started")
            .arg(requestedText, request.origin);

    QStringList tried;
    QStringList unset;
    for (const auto &[wanted, name] :
        { std::pair { wantsX, "DISPLAY" }, std::pair { wantsWayland, "WAYLAND_DISPLAY" } }) {
        if (!wanted)
            continue;
        const QString value = env(name);
        if (value.isEmpty())
            unset.append(QLatin1String(name));
        else
            tried.append(QLatin1String(name) + u'=' + value);
    }
    if (tried.isEmpty())
        return QStringLiteral("no display is set (%1 %2 empty); run it in a desktop session or "
                              "under xvfb-run")
            .arg(unset.join(QStringLiteral(" and ")),
                unset.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
    return QStringLiteral("could not connect to the display (%1); check that its server runs "
                          "and lets this user in, or run it under xvfb-run")
        .arg(tried.join(QStringLiteral(", ")));
}

[[noreturn]] void cannotOpenAWindow(const QString &reason)
{
    const QString line = QString::fromUtf16(time_config::programName)
        + QStringLiteral(": cannot open a window: ") + reason + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt gives up when no window system could be opened; nothing it printed on the way helps
    // more than the reason does. (Nothing else of the start-up is fatal.)
    if (type == QtFatalMsg)
        cannotOpenAWindow(noWindowReason(text));
    const std::lock_guard lock(heldLock);
    held().append({ type, context.file, context.line, context.function, context.category, text });
}

} // namespace

std::unique_ptr<QApplication> createApplication(int &argc, char **argv)
{
#ifdef Q_OS_WIN
    // A DLL named without a path is looked for beside time.exe first, where anyone who can write
    // to that folder (Downloads, say) could put one of the same name. From here on only System32
    // is searched: Qt's libraries load the system DLLs they use there at first call (they are
    // delay-loaded, see scripts/build-windows), Qt loads its plugins by their full path, and the
    // DLLs of time.exe's folder that they import are loaded already.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
    platformRequest() = requestedPlatform(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    // A window system without a screen (a frame buffer that failed) would abort at the first
    // window.
    if (!QGuiApplication::primaryScreen())
        cannotOpenAWindow(QStringLiteral("the window system \"%1\" found no screen")
                              .arg(QGuiApplication::platformName()));
    qInstallMessageHandler(previous);
    const std::lock_guard lock(heldLock);
    for (const HeldMessage &message : std::as_const(held())) {
        const auto text
            = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
        const QMessageLogContext context(
            text(message.file), message.line, text(message.function), text(message.category));
        qt_message_output(message.type, context, message.text);
    }
    held().clear();
    return app;
}

} // namespace frame
