/*
 * Drives a yaw and pitch dialog through its real widgets. The helpers find the form layout and its
 * fields by row, where row 0 is yaw and row 1 pitch, and the data tables use the same numbering.
 * Values go in through the constructor, steps or key presses and come back through yawDeg() and
 * pitchDeg(). A slot ending in _data fills the table for the slot of the same name, which Qt Test
 * runs once per row, with a new dialog for that row.
 */
#include "app/goto_position_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using hl::GoToPositionDialog;

namespace {

// Null when the dialog has no form layout. The row helpers dereference the result unchecked, so
// layoutAndRanges() verifies it before it calls them.
QFormLayout* form(const GoToPositionDialog& dialog)
{
    return dialog.findChild<QFormLayout*>();
}

// Null when the row is out of range or its field is another kind of widget.
QDoubleSpinBox* rowSpin(const GoToPositionDialog& dialog, int row)
{
    QLayoutItem* item = form(dialog)->itemAt(row, QFormLayout::FieldRole);
    return item ? qobject_cast<QDoubleSpinBox*>(item->widget()) : nullptr;
}

QString rowLabel(const GoToPositionDialog& dialog, int row)
{
    QLayoutItem* item = form(dialog)->itemAt(row, QFormLayout::LabelRole);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

class TestGoToPositionDialog : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndRanges();
    void initialValues_data();
    void initialValues();
    void yawOutsideRange();
    void yawWrapsPitchStops_data();
    void yawWrapsPitchStops();
    void typedValues();
    void closing_data();
    void closing();
};

void TestGoToPositionDialog::layoutAndRanges()
{
    GoToPositionDialog dialog(0.0, 0.0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Go to position"));
    QVERIFY(dialog.isModal());
    QVERIFY(form(dialog));
    QCOMPARE(form(dialog)->rowCount(), 2);
    QCOMPARE(rowLabel(dialog, 0), QStringLiteral("Yaw:"));
    QCOMPARE(rowLabel(dialog, 1), QStringLiteral("Pitch:"));

    QDoubleSpinBox* yaw = rowSpin(dialog, 0);
    QDoubleSpinBox* pitch = rowSpin(dialog, 1);
    QVERIFY(yaw);
    QVERIFY(pitch);
    QCOMPARE(yaw->minimum(), 0.0);
    QCOMPARE(yaw->maximum(), 360.0);
    QCOMPARE(pitch->minimum(), -90.0);
    QCOMPARE(pitch->maximum(), 90.0);
    for (QDoubleSpinBox* spin : { yaw, pitch }) {
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->singleStep(), 1.0);
        QCOMPARE(spin->suffix(), QStringLiteral("\u00B0"));
        // The form layout hands its widgets to the dialog as children, so the dialog deletes them.
        QCOMPARE(spin->parent(), &dialog);
    }
    // Yaw is a circle, so its two ends meet; pitch has real ends at straight up and straight down.
    QVERIFY(yaw->wrapping());
    QVERIFY(!pitch->wrapping());

    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void TestGoToPositionDialog::initialValues_data()
{
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("shownYaw");
    QTest::addColumn<double>("shownPitch");
    QTest::addColumn<QString>("yawText");

    // The getters return the rounded value, not the argument: -45.6789 reads back as -45.68.
    QTest::newRow("rounded to two decimals")
        << 123.4567 << -45.6789 << 123.46 << -45.68 << QStringLiteral("123.46\u00B0");
    // 359.996 rounds up to the maximum itself and is shown as 360.00, not turned into 0.
    QTest::newRow("yaw rounds to 360")
        << 359.996 << 0.0 << 360.0 << 0.0 << QStringLiteral("360.00\u00B0");
    QTest::newRow("pitch clamped") << 10.0 << 95.0 << 10.0 << 90.0 << QStringLiteral("10.00\u00B0");
    QTest::newRow("pitch clamped below")
        << 350.0 << -100.0 << 350.0 << -90.0 << QStringLiteral("350.00\u00B0");
}

void TestGoToPositionDialog::initialValues()
{
    QFETCH(double, yaw);
    QFETCH(double, pitch);
    QFETCH(double, shownYaw);
    QFETCH(double, shownPitch);
    QFETCH(QString, yawText);

    GoToPositionDialog dialog(yaw, pitch);
    QCOMPARE(dialog.yawDeg(), shownYaw);
    QCOMPARE(dialog.pitchDeg(), shownPitch);
    QCOMPARE(rowSpin(dialog, 0)->text(), yawText);
}

// A wrapping box puts a value beyond one end at the other; either way it stays in range.
void TestGoToPositionDialog::yawOutsideRange()
{
    // Above the range, below it, and more than two turns away. Which end the value lands on is
    // left open.
    for (double yaw : { 400.0, -10.0, 720.5 }) {
        GoToPositionDialog dialog(yaw, 0.0);
        QVERIFY2(
            dialog.yawDeg() >= 0.0 && dialog.yawDeg() <= 360.0, qPrintable(QString::number(yaw)));
    }
}

void TestGoToPositionDialog::yawWrapsPitchStops_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");

    // 0 and 360 are separate values of the box: one step up from 360 gives 0, not 1.
    QTest::newRow("yaw up from 360") << 0 << 360.0 << 1 << 0.0;
    QTest::newRow("yaw down from 0") << 0 << 0.0 << -1 << 360.0;
    QTest::newRow("yaw inside") << 0 << 10.5 << 2 << 12.5;
    QTest::newRow("pitch stops at 90") << 1 << 90.0 << 1 << 90.0;
    QTest::newRow("pitch stops at -90") << 1 << -90.0 << -1 << -90.0;
}

void TestGoToPositionDialog::yawWrapsPitchStops()
{
    QFETCH(int, row);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, expected);

    GoToPositionDialog dialog(row == 0 ? start : 0.0, row == 1 ? start : 0.0);
    // One step is 1.0 degree, so 10.5 with two steps gives 12.5.
    rowSpin(dialog, row)->stepBy(steps);
    QCOMPARE(row == 0 ? dialog.yawDeg() : dialog.pitchDeg(), expected);
}

void TestGoToPositionDialog::typedValues()
{
    GoToPositionDialog dialog(0.0, 0.0);
    QDoubleSpinBox* yaw = rowSpin(dialog, 0);
    // With the old text selected, the keys replace it; otherwise they would be inserted into it.
    yaw->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(yaw, QStringLiteral("271.25"));
    QDoubleSpinBox* pitch = rowSpin(dialog, 1);
    pitch->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(pitch, QStringLiteral("-12.5"));
    // No Enter and no focus change is sent to the pitch box, so the getter must take in text that
    // is still being edited.
    QCOMPARE(dialog.yawDeg(), 271.25);
    QCOMPARE(dialog.pitchDeg(), -12.5);
}

void TestGoToPositionDialog::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    // The word picks the branch in closing(); one it does not test for ends in close().
    QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close") << "close" << int(QDialog::Rejected);
}

void TestGoToPositionDialog::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    GoToPositionDialog dialog(42.424, -7.0);
    // -1 is neither Accepted nor Rejected. A new dialog's result already equals Rejected, so
    // without this a close that sets no result would pass.
    dialog.setResult(-1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (how == QLatin1String("ok"))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    // The values stay readable after closing, whether accepted or rejected, and 42.424 is still
    // rounded to 42.42.
    QCOMPARE(dialog.yawDeg(), 42.42);
    QCOMPARE(dialog.pitchDeg(), -7.0);
}

QTEST_MAIN(TestGoToPositionDialog)
#include "test_goto_position_dialog.moc"
