#pragma once

// The steps of start-up that main() runs and that tests check on their own: the image allocation
// limit, the window icon, the command line and the file it names.

#include <QIcon>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace hl {

// Image reader limit in MiB from HL_IMAGE_ALLOC_MB: 4096 when unset, 0 (no limit) for a value
// that is negative or not an integer.
int imageAllocationLimitMb();

// The window icon: the embedded images of 16, 32, 48, 64, 128 and 256 pixels.
QIcon startupWindowIcon();

void setupCommandLine(QCommandLineParser& parser);

// The first positional argument made absolute against the current folder, naming the file the
// system opens for it; empty when none.
QString commandLineFile(const QStringList& positionalArguments);

} // namespace hl
