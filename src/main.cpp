#include "forms/name_form/frm_restart.h"
#include "frame/frame.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("time"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // The frame's own count of loaded forms decides the end, not Qt's count of windows.
    QApplication::setQuitOnLastWindowClosed(false);

    frame::Frame frame;
    frame.invoke([] { frmRestart().show(); });
    return frame.hasEnded() ? frame.exitCode() : QApplication::exec();
}
