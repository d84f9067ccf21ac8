/*
 * Checks the default values of ViewSettings, the independence of its copies, and the size,
 * underlying type and values of NavMode. Each test builds its own objects, so their order does not
 * matter.
 */
#include "view_settings.h"

#include <QTest>

#include <type_traits>

using hl::NavMode;
using hl::ViewSettings;

class TestViewSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copiesAreIndependent();
    void navModeValues();
};

void TestViewSettings::defaults()
{
    ViewSettings const s;
    QCOMPARE(s.dragSpeedMultiplier, 1.0);
    QCOMPARE(s.qtvrSpeedMultiplier, 1.0);
    QCOMPARE(s.inertiaMultiplier, 1.0);
    QCOMPARE(s.maxMagnification, 200.0);
    QCOMPARE(s.doubleClickFov, 30.0);
    QCOMPARE(s.resetOrientation, true);
    QCOMPARE(s.defaultYaw, 0.0);
    QCOMPARE(s.defaultPitch, 0.0);
    QCOMPARE(s.defaultFov, 90.0);
    QCOMPARE(s.animateTileLoading, true);
    QVERIFY(s.language.isEmpty());
}

void TestViewSettings::copiesAreIndependent()
{
    ViewSettings owner;
    owner.language = QStringLiteral("de");
    ViewSettings view = owner;
    view.dragSpeedMultiplier = 3.5;
    view.resetOrientation = false;
    view.defaultFov = 60.0;
    // Writing to one character detaches the string data that QString shares between copies, so
    // "de" becomes "fe" in view alone.
    view.language[0] = QLatin1Char('f');

    QCOMPARE(owner.dragSpeedMultiplier, 1.0);
    QCOMPARE(owner.resetOrientation, true);
    QCOMPARE(owner.defaultFov, 90.0);
    QCOMPARE(owner.language, QStringLiteral("de"));
    QCOMPARE(view.language, QStringLiteral("fe"));

    // Assignment as well as construction: the dialog's edited copy goes back by assignment.
    owner = view;
    // Changed after the assignment, so owner keeps 200 but has taken over the earlier 3.5.
    view.maxMagnification = 400.0;
    QCOMPARE(owner.maxMagnification, 200.0);
    QCOMPARE(owner.dragSpeedMultiplier, 3.5);
}

void TestViewSettings::navModeValues()
{
    // Checked while compiling, so a different type breaks the build and not a test run.
    static_assert(sizeof(NavMode) == 4);
    static_assert(std::is_same_v<std::underlying_type_t<NavMode>, std::int32_t>);
    QCOMPARE(int(NavMode::Drag), 0);
    QCOMPARE(int(NavMode::Qtvr), 1);
    // Empty braces give the value 0, which must be Drag.
    QCOMPARE(NavMode {}, NavMode::Drag);
}

QTEST_GUILESS_MAIN(TestViewSettings)
#include "test_view_settings.moc"
