/*
 * Copies the environment of the test process and overrides a few variables, so that DISPLAY and
 * the rest still reach the started program while its folders lie below root.
 */
#include "tests/support/program_environment.h"

namespace hl::test {

QProcessEnvironment programEnvironment(const QTemporaryDir& root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Unset, so that a platform plugin chosen for the test process is not passed on.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

} // namespace hl::test
