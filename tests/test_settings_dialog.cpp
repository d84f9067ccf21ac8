/*
 * Builds settings dialogs from ViewSettings records, drives their widgets as a user would, and
 * checks both what the widgets show and what settings() gives back. The helpers find widgets by
 * tab page and form row, not by object name, so the row numbers in the tables are tied to the
 * dialog's layout: a row inserted there shifts every later one. Each test builds its own dialogs
 * and shares none with the others. The exception is the application's translators, which the width
 * test swaps and then sets to English again.
 */
#include "app/settings_dialog.h"
#include "app/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using hl::SettingsDialog;
using hl::ViewSettings;

namespace {

// Null means there is no tab widget or the page's layout is not a form. The page index itself must
// exist, because the page widget is dereferenced without a check.
QFormLayout* pageForm(const SettingsDialog& dialog, int page)
{
    auto* tabs = dialog.findChild<QTabWidget*>();
    return tabs ? qobject_cast<QFormLayout*>(tabs->widget(page)->layout()) : nullptr;
}

// A row without a label gives a null string instead of a crash, so a misplaced row shows up as a
// failed text comparison.
QString rowLabel(QFormLayout* form, int row)
{
    QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// Rows without a label work too: the check boxes on General row 5 and Other row 0 have no item in
// the label role but are still found through the field role.
QWidget* rowField(QFormLayout* form, int row)
{
    QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
    return item ? item->widget() : nullptr;
}

// The spin box of a General row: the field itself, or the one inside a slider row.
QDoubleSpinBox* generalSpin(const SettingsDialog& dialog, int row)
{
    QWidget* field = rowField(pageForm(dialog, 0), row);
    // The cast has to come first because findChild() searches descendants only; a spin box that is
    // itself the field would not find itself.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(field))
        return spin;
    return field ? field->findChild<QDoubleSpinBox*>() : nullptr;
}

// Null is a normal answer here: generalRows() uses it to prove that the yaw, pitch and field of
// view rows have no slider.
QSlider* generalSlider(const SettingsDialog& dialog, int row)
{
    QWidget* field = rowField(pageForm(dialog, 0), row);
    return field ? field->findChild<QSlider*>() : nullptr;
}

QComboBox* languageCombo(const SettingsDialog& dialog)
{
    return qobject_cast<QComboBox*>(rowField(pageForm(dialog, 1), 1));
}

// The record field each General row with a spin box edits.
double ViewSettings::*rowMember(int row)
{
    // Member pointers let one table-driven test read and write whichever field its row names. Row
    // 8 is served by the default case. Row 5 is a check box with no double behind it and must not
    // be passed, since it would also end in the default case and select defaultFov.
    switch (row) {
    case 0:
        return &ViewSettings::dragSpeedMultiplier;
    case 1:
        return &ViewSettings::qtvrSpeedMultiplier;
    case 2:
        return &ViewSettings::inertiaMultiplier;
    case 3:
        return &ViewSettings::maxMagnification;
    case 4:
        return &ViewSettings::doubleClickFov;
    case 6:
        return &ViewSettings::defaultYaw;
    case 7:
        return &ViewSettings::defaultPitch;
    default:
        return &ViewSettings::defaultFov;
    }
}

void clickButton(SettingsDialog& dialog, QDialogButtonBox::StandardButton which)
{
    // QVERIFY returns from the function it stands in, so a missing button ends this helper but not
    // the calling test. The failure is still recorded, and the caller goes on to its own checks.
    QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(which);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Qt Test runs a slot once for each row of the table filled by the slot of the same name ending in
// _data, and finds both by name through the meta-object. Renaming one of a pair without the other
// breaks the link.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndTexts();
    void generalRows_data();
    void generalRows();
    void showsRecord_data();
    void showsRecord();
    void roundTrip();
    void sliderAndSpinMoveEachOther();
    void languageBox_data();
    void languageBox();
    void spinLimits_data();
    void spinLimits();
    void closing_data();
    void closing();
    void translatedWidth();
};

void TestSettingsDialog::pagesAndTexts()
{
    SettingsDialog dialog(ViewSettings {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(dialog.isModal());

    auto* tabs = dialog.findChild<QTabWidget*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Other"));

    QFormLayout* general = pageForm(dialog, 0);
    QVERIFY(general);
    QCOMPARE(general->rowCount(), 9);
    auto* reset = qobject_cast<QCheckBox*>(rowField(general, 5));
    QVERIFY(reset);
    QCOMPARE(reset->text(), QStringLiteral("Reset orientation when loading a new panorama"));
    // The check box carries its own text, so its row must have no separate label item.
    QVERIFY(!general->itemAt(5, QFormLayout::LabelRole));

    QFormLayout* other = pageForm(dialog, 1);
    QVERIFY(other);
    QCOMPARE(other->rowCount(), 2);
    auto* animate = qobject_cast<QCheckBox*>(rowField(other, 0));
    QVERIFY(animate);
    QCOMPARE(animate->text(), QStringLiteral("Animate tile loading"));
    QVERIFY(!other->itemAt(0, QFormLayout::LabelRole));
    QCOMPARE(rowLabel(other, 1), QStringLiteral("Language:"));

    QComboBox* combo = languageCombo(dialog);
    QVERIFY(combo);
    QStringList texts;
    QStringList codes;
    // The visible text and the stored code are collected in parallel, so the two comparisons below
    // also fix the order of the entries. languageBox_data() relies on that order for its indexes.
    for (int index = 0; index < combo->count(); ++index) {
        texts << combo->itemText(index);
        codes << combo->itemData(index, Qt::UserRole).toString();
    }
    QCOMPARE(texts,
        (QStringList { QStringLiteral("(Default)"), QStringLiteral("English"),
            QStringLiteral("Espa\u00F1ol"), QStringLiteral("Deutsch"),
            QStringLiteral("Fran\u00E7ais"), QStringLiteral("Italiano"),
            QStringLiteral("Portugu\u00EAs"), QStringLiteral("\u4E2D\u6587") }));
    QCOMPARE(codes, (QStringList { "", "en", "es", "de", "fr", "it", "pt_BR", "zh_CN" }));
    // QString equality treats null and empty as the same, so the list comparison above cannot tell
    // them apart. This line demands a null string for the default entry.
    QVERIFY(combo->itemData(0, Qt::UserRole).toString().isNull());

    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// Slider limits and steps are the spin box figures times ten, because a slider holds integers
// only: 0.2 to 4.0 in steps of 0.1 becomes 2 to 40 in steps of 1, and 100 to 800 in steps of 10
// becomes 1000 to 8000 in steps of 100. Row 5 is left out because it is a check box.
void TestSettingsDialog::generalRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<int>("sliderMinimum"); // -1: no slider
    QTest::addColumn<int>("sliderMaximum");
    QTest::addColumn<int>("sliderStep");

    const QString degree = QStringLiteral("\u00B0");
    QTest::newRow("drag speed") << 0 << "Navigation speed multiplier (drag mode):" << 0.2 << 4.0
                                << 0.1 << 1 << "" << false << 2 << 40 << 1;
    QTest::newRow("qtvr speed") << 1 << "Navigation speed multiplier (QTVR mode):" << 0.2 << 4.0
                                << 0.1 << 1 << "" << false << 2 << 40 << 1;
    QTest::newRow("inertia") << 2 << "Inertia:" << 0.0 << 4.0 << 0.1 << 1 << "" << false << 0 << 40
                             << 1;
    QTest::newRow("magnification") << 3 << "Maximum magnification:" << 100.0 << 800.0 << 10.0 << 0
                                   << "%" << false << 1000 << 8000 << 100;
    QTest::newRow("double-click fov") << 4 << "Double-click field of view:" << 5.0 << 60.0 << 1.0
                                      << 0 << degree << false << 50 << 600 << 10;
    // With -1 as the slider minimum, the last two columns are placeholders that the test never
    // compares.
    QTest::newRow("default yaw") << 6 << "Default yaw:" << 0.0 << 360.0 << 1.0 << 1 << degree
                                 << true << -1 << 0 << 0;
    QTest::newRow("default pitch")
        << 7 << "Default pitch:" << -90.0 << 90.0 << 1.0 << 1 << degree << false << -1 << 0 << 0;
    QTest::newRow("default fov") << 8 << "Default field of view:" << 40.0 << 130.0 << 1.0 << 1
                                 << degree << false << -1 << 0 << 0;
}

void TestSettingsDialog::generalRows()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);
    QFETCH(bool, wrapping);
    QFETCH(int, sliderMinimum);
    QFETCH(int, sliderMaximum);
    QFETCH(int, sliderStep);

    SettingsDialog dialog(ViewSettings {});
    QCOMPARE(rowLabel(pageForm(dialog, 0), row), label);
    QDoubleSpinBox* spin = generalSpin(dialog, row);
    QVERIFY(spin);
    // QCOMPARE on doubles allows a tiny relative error, so 0.1 need not match bit for bit. An
    // expected 0.0 leaves no such room.
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(spin->singleStep(), step);
    QCOMPARE(spin->decimals(), decimals);
    QCOMPARE(spin->suffix(), suffix);
    QCOMPARE(spin->wrapping(), wrapping);

    QSlider* slider = generalSlider(dialog, row);
    if (sliderMinimum < 0) {
        QVERIFY(!slider);
        return;
    }
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), sliderMinimum);
    QCOMPARE(slider->maximum(), sliderMaximum);
    QCOMPARE(slider->singleStep(), sliderStep);
}

// The record's value is clamped to the row's range and rounded to its decimals, and the slider
// follows the result, not the raw input. With 250.4 and no decimals the spin box shows 250 and the
// slider stands at 2500, not 2504; 1.26 becomes 1.3 and 13.
void TestSettingsDialog::showsRecord_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("sliderPosition"); // -1: no slider

    QTest::newRow("drag speed clamped") << 0 << 10.0 << 4.0 << 40;
    QTest::newRow("qtvr speed below range") << 1 << 0.0 << 0.2 << 2;
    QTest::newRow("qtvr speed rounded") << 1 << 1.26 << 1.3 << 13;
    QTest::newRow("inertia at minimum") << 2 << 0.0 << 0.0 << 0;
    QTest::newRow("magnification rounded") << 3 << 250.4 << 250.0 << 2500;
    QTest::newRow("double-click fov") << 4 << 45.0 << 45.0 << 450;
    QTest::newRow("yaw rounded") << 6 << 12.34 << 12.3 << -1;
    QTest::newRow("pitch clamped") << 7 << -120.0 << -90.0 << -1;
    QTest::newRow("fov clamped") << 8 << 20.0 << 40.0 << -1;
}

void TestSettingsDialog::showsRecord()
{
    QFETCH(int, row);
    QFETCH(double, value);
    QFETCH(double, shown);
    QFETCH(int, sliderPosition);

    ViewSettings record;
    record.*rowMember(row) = value;
    SettingsDialog dialog(record);

    QCOMPARE(generalSpin(dialog, row)->value(), shown);
    if (sliderPosition >= 0)
        QCOMPARE(generalSlider(dialog, row)->value(), sliderPosition);
    // settings() reports what the dialog shows, so an out-of-range value is not handed back: a
    // drag speed of 10.0 comes back as 4.0.
    QCOMPARE(dialog.settings().*rowMember(row), shown);
}

// Each number lies inside its row's range and fits its decimals, so it must come back unchanged.
// Both flags are set to the opposite of the defaults checked at the end, so a dialog that ignored
// the record would fail.
void TestSettingsDialog::roundTrip()
{
    ViewSettings record;
    record.dragSpeedMultiplier = 2.5;
    record.qtvrSpeedMultiplier = 0.7;
    record.inertiaMultiplier = 3.1;
    record.maxMagnification = 450.0;
    record.doubleClickFov = 12.0;
    record.resetOrientation = false;
    record.defaultYaw = 271.5;
    record.defaultPitch = -33.3;
    record.defaultFov = 75.5;
    record.animateTileLoading = false;
    record.language = QStringLiteral("fr");

    SettingsDialog dialog(record);
    QCOMPARE(generalSlider(dialog, 0)->value(), 25);
    QCOMPARE(generalSlider(dialog, 3)->value(), 4500);
    const ViewSettings result = dialog.settings();
    QCOMPARE(result.dragSpeedMultiplier, 2.5);
    QCOMPARE(result.qtvrSpeedMultiplier, 0.7);
    QCOMPARE(result.inertiaMultiplier, 3.1);
    QCOMPARE(result.maxMagnification, 450.0);
    QCOMPARE(result.doubleClickFov, 12.0);
    QCOMPARE(result.resetOrientation, false);
    QCOMPARE(result.defaultYaw, 271.5);
    QCOMPARE(result.defaultPitch, -33.3);
    QCOMPARE(result.defaultFov, 75.5);
    QCOMPARE(result.animateTileLoading, false);
    QCOMPARE(result.language, QStringLiteral("fr"));

    // The temporary dialog lives until the end of this statement, and the record is copied into a
    // variable of its own before that.
    const ViewSettings defaults = SettingsDialog(ViewSettings {}).settings();
    QCOMPARE(defaults.dragSpeedMultiplier, 1.0);
    QCOMPARE(defaults.maxMagnification, 200.0);
    QCOMPARE(defaults.doubleClickFov, 30.0);
    QCOMPARE(defaults.resetOrientation, true);
    QCOMPARE(defaults.defaultFov, 90.0);
    QCOMPARE(defaults.animateTileLoading, true);
    QVERIFY(defaults.language.isEmpty());
}

// Each side updates the other once, without the change echoing back.
void TestSettingsDialog::sliderAndSpinMoveEachOther()
{
    // The default magnification of 200 puts the slider at 2000, and its single step of 100 gives
    // 2100, shown as 210. The spies are attached after construction, so they count only what the
    // test triggers.
    SettingsDialog dialog(ViewSettings {});
    QSlider* slider = generalSlider(dialog, 3);
    QDoubleSpinBox* spin = generalSpin(dialog, 3);
    QSignalSpy sliderSpy(slider, &QSlider::valueChanged);
    QSignalSpy spinSpy(spin, &QDoubleSpinBox::valueChanged);

    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(slider->value(), 2100);
    QCOMPARE(spin->value(), 210.0);
    QCOMPARE(sliderSpy.count(), 1);
    // The spin box changed its value without emitting valueChanged. Code listening to that signal
    // is not told about moves made with the slider.
    QCOMPARE(spinSpy.count(), 0);

    // A position between two values of the spin box stays where it was put.
    sliderSpy.clear();
    // 2504 stands for 250.4, which the spin box rounds to 250. If that were sent back, the slider
    // would jump to 2500 and emit a second signal.
    slider->setValue(2504);
    QCOMPARE(spin->value(), 250.0);
    QCOMPARE(slider->value(), 2504);
    QCOMPARE(sliderSpy.count(), 1);

    sliderSpy.clear();
    // Selecting the whole text makes the typed digits replace the old value instead of being
    // inserted into it.
    spin->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(spin, QStringLiteral("345"));
    QCOMPARE(spin->value(), 345.0);
    QCOMPARE(slider->value(), 3450);
    // The other direction is silent as well: the slider moves to 3450 without emitting its own
    // signal.
    QCOMPARE(sliderSpy.count(), 0);
    QCOMPARE(dialog.settings().maxMagnification, 345.0);

    // The same link with other step sizes: 30 degrees is position 300, and one step of 10 gives
    // 310, or 31 degrees. Three spin steps of 0.1 from 1.0 give 1.3, or position 13.
    QSlider* fovSlider = generalSlider(dialog, 4);
    fovSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(generalSpin(dialog, 4)->value(), 31.0);
    QDoubleSpinBox* dragSpin = generalSpin(dialog, 0);
    dragSpin->stepBy(3);
    QCOMPARE(generalSlider(dialog, 0)->value(), 13);
    QCOMPARE(dialog.settings().dragSpeedMultiplier, 1.3);
}

// A code must match an entry exactly, including case. "DE" does not select German and "fr_CA" does
// not fall back to "fr"; both land on the default entry at index 0, and settings() then returns
// that entry's code instead of the one passed in.
void TestSettingsDialog::languageBox_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("returned");

    QTest::newRow("de") << "de" << 3 << "de";
    QTest::newRow("DE") << "DE" << 0 << "";
    QTest::newRow("fr_CA") << "fr_CA" << 0 << "";
    QTest::newRow("pt_BR") << "pt_BR" << 6 << "pt_BR";
    QTest::newRow("en") << "en" << 1 << "en";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("unsupported") << "ja" << 0 << "";
}

void TestSettingsDialog::languageBox()
{
    QFETCH(QString, language);
    QFETCH(int, index);
    QFETCH(QString, returned);

    ViewSettings record;
    record.language = language;
    SettingsDialog dialog(record);
    QCOMPARE(languageCombo(dialog)->currentIndex(), index);
    QCOMPARE(dialog.settings().language, returned);
}

// Yaw wraps from one end of its range to the other, so 0 and 360 are separate stops: one step up
// from 360 gives 0, not 1, and one step down from 0 gives 360, not 359. Pitch and field of view
// stay at their limits.
void TestSettingsDialog::spinLimits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");

    QTest::newRow("yaw up past 360") << 6 << 360.0 << 1 << 0.0;
    QTest::newRow("yaw down past 0") << 6 << 0.0 << -1 << 360.0;
    QTest::newRow("pitch stops at 90") << 7 << 90.0 << 1 << 90.0;
    QTest::newRow("pitch stops at -90") << 7 << -90.0 << -1 << -90.0;
    QTest::newRow("fov stops at 130") << 8 << 130.0 << 1 << 130.0;
    QTest::newRow("fov stops at 40") << 8 << 40.0 << -1 << 40.0;
}

void TestSettingsDialog::spinLimits()
{
    QFETCH(int, row);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, expected);

    ViewSettings record;
    record.*rowMember(row) = start;
    SettingsDialog dialog(record);
    QDoubleSpinBox* spin = generalSpin(dialog, row);
    // Confirms that the dialog kept the limit as given. Had it turned 360 into 0 on loading, the
    // step below would start from the wrong end.
    QCOMPARE(spin->value(), start);
    spin->stepBy(steps);
    QCOMPARE(spin->value(), expected);
    QCOMPARE(dialog.settings().*rowMember(row), expected);
}

void TestSettingsDialog::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close") << "close" << int(QDialog::Rejected);
}

void TestSettingsDialog::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    SettingsDialog dialog(ViewSettings {});
    // A new QDialog already has the result 0, which equals Rejected. Starting from -1 makes sure
    // that closing really set the result.
    dialog.setResult(-1);
    dialog.show();
    // The dialog has to be on screen first: QDialog turns a close event into a rejection only
    // while it is visible.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (how == QLatin1String("ok"))
        clickButton(dialog, QDialogButtonBox::Ok);
    else if (how == QLatin1String("cancel"))
        clickButton(dialog, QDialogButtonBox::Cancel);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

// The dialog takes the width of its longest label. The Italian speed labels once made it far wider
// than any other language's; the French ones, the longest of the rest, are the bound.
void TestSettingsDialog::translatedWidth()
{
    hl::TranslationManager translation;
    // Translators are application-wide, and other tests compare English texts. The guard also runs
    // when a failed check returns early, and because it is declared after the manager it runs
    // before the manager is destroyed.
    const auto restore = qScopeGuard([&] { translation.install(qApp, QStringLiteral("en")); });
    auto shownWidth = [&](const QString& code) {
        // The language is installed before the dialog is built, so that its texts and first layout
        // already use it. A new dialog for each call keeps one language's width from affecting the
        // next.
        translation.install(qApp, code);
        SettingsDialog dialog(ViewSettings {});
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog) ? dialog.width() : -1;
    };

    const int english = shownWidth(QStringLiteral("en"));
    const int french = shownWidth(QStringLiteral("fr"));
    const int italian = shownWidth(QStringLiteral("it"));
    // Rules out the -1 that stands for a window never exposed; with it, the comparison below would
    // hold for any French width.
    QVERIFY(english > 0);
    // The catalogs took effect: the French labels are longer than the English ones.
    QVERIFY2(french > english, qPrintable(QStringLiteral("%1 / %2").arg(french).arg(english)));
    QVERIFY2(italian <= french, qPrintable(QStringLiteral("%1 / %2").arg(italian).arg(french)));
}

// Widgets need a full QApplication, which this macro creates. The class with Q_OBJECT is defined
// in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
