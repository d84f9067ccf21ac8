/*
 * Independent start-up helpers without shared state; setupCommandLine() has to run before the
 * parser processes the arguments, whose positional part then goes to commandLineFile().
 */
#include "app/startup.h"

#include "app/resolved_path.h"

#include <QCommandLineParser>
#include <QtGlobal>

#include <algorithm>

namespace hl {

int imageAllocationLimitMb()
{
    const char* name = "HL_IMAGE_ALLOC_MB";
    if (!qEnvironmentVariableIsSet(name))
        return 4096;
    // Text that is no integer reads as 0, and max() lifts negatives to 0: "2048" gives 2048, "-5"
    // and "abc" give 0.
    return std::max(0, qEnvironmentVariableIntValue(name));
}

QIcon startupWindowIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48, 64, 128, 256 })
        icon.addFile(
            QStringLiteral(":/icons/icon_%1.png").arg(size), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

void setupCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("360 equirectangular panorama viewer"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Panorama image to open."));
}

QString commandLineFile(const QStringList& positionalArguments)
{
    if (positionalArguments.isEmpty())
        return QString();
    // Further positional arguments are ignored.
    return resolvedFilePath(positionalArguments.first());
}

} // namespace hl
