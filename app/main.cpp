#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/startup_erase_filter.h"
#include "view/panorama_widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QSurfaceFormat>

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(hl::panoramaSurfaceFormat());

    QApplication app(argc, argv);

    QImageReader::setAllocationLimit(hl::imageAllocationLimitMb());

    QCoreApplication::setOrganizationName(QStringLiteral("Halvora"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvora"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvora"));

    QGuiApplication::setWindowIcon(hl::startupWindowIcon());

    hl::StartupEraseFilter eraseFilter;
    app.installNativeEventFilter(&eraseFilter);

    QCommandLineParser parser;
    hl::setupCommandLine(parser);
    parser.process(app);

    hl::MainWindow window(nullptr);
    window.winId();
    eraseFilter.setWindow(&window);
    window.show();

    const QStringList arguments = parser.positionalArguments();
    if (!arguments.isEmpty())
        window.openPath(hl::commandLineFile(arguments));

    return app.exec();
}
