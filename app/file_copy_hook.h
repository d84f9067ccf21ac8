#pragma once

// A seam in the main window's copy and move: a function that the copy calls at each step that puts
// it on disk. The program leaves it null; tests set it to fail a step or to change the source at
// that moment, which real disks do too rarely to wait for.

class QString;

namespace hl::detail {

enum class CopyStep {
    Synced, // the copy's bytes were forced to disk
    Closed, // the copy was closed without an error; its size is checked next
    FolderSynced, // the copy stands under the target's name, and its folder was synced
};

// `copy` is the file the step was done on: the hidden copy, or the target once it was renamed.
// Returning false fails the steps before the rename; the folder's sync is done where the system
// allows it and fails nothing.
using CopyStepHook = bool (*)(CopyStep step, const QString& copy);
extern CopyStepHook g_copyStepHook;

} // namespace hl::detail
