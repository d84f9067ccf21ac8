#pragma once

// Moving a file to the desktop's trash: the freedesktop trash through GLib's GIO on Linux and the
// other freedesktop systems, the platform's own through Qt elsewhere. Used by the delete command.

#include <QString>

namespace hl {

// False when the trash refused the file, whatever the reason; the file then stays where it was.
bool moveToTrash(const QString& path);

} // namespace hl
