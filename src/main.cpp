#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "frame/window_icon.h"
#include "platform/design.h"
#include "platform/focus.h"
#include "platform/host.h"
#include "time_config.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = frame::createApplication(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(time_config::programName));
    QApplication::setApplicationVersion(QString::fromUtf16(time_config::version));
    QApplication::setOrganizationName(QString::fromUtf16(time_config::companyName));
    // Not applicationDisplayName: Qt would append it to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zonavel.time"));
    QApplication::setWindowIcon(frame::windowIcon());
    // Every window uses the forms' font. Qt lays a line edit's text out in the application font
    // before the widget's own applies, so with another application font start-up would load and
    // match a second font that nothing shows.
    QApplication::setFont(platform::formFont());
    platform::useVisibleFocusStyle();
    // The frame's own count of loaded forms decides the end, not Qt's count of windows.
    QApplication::setQuitOnLastWindowClosed(false);

    frame::Program program;
    program.setEndAction(platform::endRun);
    program.invoke([] { frmRestart().show(); });
    return program.hasEnded() ? program.exitCode() : QApplication::exec();
}
