#pragma once

// The environment in which tests start the real program on the test's X server: its settings
// store, home and data folders lie in a temporary folder, and its texts are the untranslated ones.

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace hl::test {

QProcessEnvironment programEnvironment(const QTemporaryDir& root);

} // namespace hl::test
