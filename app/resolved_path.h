#pragma once

// How a path given to the program becomes the absolute path of the file the system opens for it.
// Used by start-up for the command line and by the main window when it opens a file.

#include <QString>

namespace hl {

// The folder as the system resolves it, links and ".." included, with the file name as given:
// a linked file stays the link. QFileInfo::absoluteFilePath() removes ".." as text, which after
// a linked folder names another file. Where the folder does not exist, or its resolved name does
// not lead back to it (a folder name that is not valid in the file name encoding), that text is
// all there is.
QString resolvedFilePath(const QString& path);

} // namespace hl
