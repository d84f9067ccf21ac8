/*
 * Builds a two-tab form from a settings record and later reads a new record out of its widgets.
 * The constructor first creates the widgets with their ranges and only then fills in the values,
 * because the spin boxes clamp and round what they are given. In the rows made by
 * createSliderRow() the spin box holds the value and the slider mirrors it, so settings() never
 * looks at a slider. The record passed in is not kept.
 */
#include "app/settings_dialog.h"

#include "app/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace hl {

namespace {

// A slider row's slider runs at ten times the value of its spin box.
constexpr double kSliderScale = 10.0;

// QSlider holds integers, so one slider step is a tenth: 0.2 becomes 2 and 800 becomes 8000.
// Rounding rather than truncating keeps a product that falls just below a whole number from losing
// a step.
int sliderPosition(double value)
{
    return int(std::lround(value * kSliderScale));
}

QDoubleSpinBox* createAngleSpin(QWidget* parent, double minimum, double maximum)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setDecimals(1);
    spin->setSingleStep(1.0);
    spin->setSuffix(QStringLiteral("\u00B0"));
    return spin;
}

} // namespace

SettingsDialog::SettingsDialog(const ViewSettings& settings, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Settings"));
    setModal(true);

    auto* tabs = new QTabWidget(this);

    auto* general = new QWidget(tabs);
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow(tr("Navigation speed multiplier (drag mode):"),
        createSliderRow(&m_dragSpeedSlider, &m_dragSpeedSpin, 0.2, 4.0, 0.1, 1));
    generalForm->addRow(tr("Navigation speed multiplier (QTVR mode):"),
        createSliderRow(&m_qtvrSpeedSlider, &m_qtvrSpeedSpin, 0.2, 4.0, 0.1, 1));
    generalForm->addRow(
        tr("Inertia:"), createSliderRow(&m_inertiaSlider, &m_inertiaSpin, 0.0, 4.0, 0.1, 1));
    QWidget* magnificationRow = createSliderRow(
        &m_maxMagnificationSlider, &m_maxMagnificationSpin, 100.0, 800.0, 10.0, 0);
    // createSliderRow() sets no suffix, and the spin box pointer is valid only once it has
    // returned, so the unit is added here.
    m_maxMagnificationSpin->setSuffix(QStringLiteral("%"));
    generalForm->addRow(tr("Maximum magnification:"), magnificationRow);
    QWidget* doubleClickRow
        = createSliderRow(&m_doubleClickFovSlider, &m_doubleClickFovSpin, 5.0, 60.0, 1.0, 0);
    m_doubleClickFovSpin->setSuffix(QStringLiteral("\u00B0"));
    generalForm->addRow(tr("Double-click field of view:"), doubleClickRow);

    m_resetOrientationCheck
        = new QCheckBox(tr("Reset orientation when loading a new panorama"), general);
    generalForm->addRow(QString(), m_resetOrientationCheck);

    m_defaultYawSpin = createAngleSpin(general, 0.0, 360.0);
    // Stepping up from 360 goes on at 0, and down from 0 at 360. A value set from code is clamped
    // instead.
    m_defaultYawSpin->setWrapping(true);
    generalForm->addRow(tr("Default yaw:"), m_defaultYawSpin);
    m_defaultPitchSpin = createAngleSpin(general, -90.0, 90.0);
    generalForm->addRow(tr("Default pitch:"), m_defaultPitchSpin);
    m_defaultFovSpin = createAngleSpin(general, 40.0, 130.0);
    generalForm->addRow(tr("Default field of view:"), m_defaultFovSpin);

    auto* other = new QWidget(tabs);
    auto* otherForm = new QFormLayout(other);
    m_animateTileLoadingCheck = new QCheckBox(tr("Animate tile loading"), other);
    otherForm->addRow(QString(), m_animateTileLoadingCheck);
    m_languageCombo = new QComboBox(other);
    // This entry must stay first: the constructor selects index 0 when the stored code is not in
    // the list.
    m_languageCombo->addItem(tr("(Default)"), QString());
    const QList<LanguageInfo> languages = supportedLanguages();
    for (const LanguageInfo& language : languages)
        m_languageCombo->addItem(language.nativeName, language.code);
    otherForm->addRow(tr("Language:"), m_languageCombo);

    tabs->addTab(general, tr("General"));
    tabs->addTab(other, tr("Other"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // Shown only now, so that each slider follows its spin box through the connection.
    m_dragSpeedSpin->setValue(settings.dragSpeedMultiplier);
    // Values outside a row's range are clamped and extra decimals rounded, so accepting an
    // untouched dialog can return another value: a multiplier of 5.0 comes back as 4.0.
    m_qtvrSpeedSpin->setValue(settings.qtvrSpeedMultiplier);
    m_inertiaSpin->setValue(settings.inertiaMultiplier);
    m_maxMagnificationSpin->setValue(settings.maxMagnification);
    m_doubleClickFovSpin->setValue(settings.doubleClickFov);
    m_resetOrientationCheck->setChecked(settings.resetOrientation);
    m_defaultYawSpin->setValue(settings.defaultYaw);
    m_defaultPitchSpin->setValue(settings.defaultPitch);
    m_defaultFovSpin->setValue(settings.defaultFov);
    m_animateTileLoadingCheck->setChecked(settings.animateTileLoading);
    // The match is on the stored code, not the visible name, and respects letter case. findData()
    // gives -1 for an unknown code; accepting the dialog then returns the code of the first entry.
    const int languageIndex = m_languageCombo->findData(
        settings.language, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_languageCombo->setCurrentIndex(languageIndex >= 0 ? languageIndex : 0);
}

// Starts from a fresh record, not the constructor's, so a setting added to the dialog must be both
// filled in there and read here, or its edits are lost.
ViewSettings SettingsDialog::settings() const
{
    ViewSettings result;
    result.dragSpeedMultiplier = m_dragSpeedSpin->value();
    result.qtvrSpeedMultiplier = m_qtvrSpeedSpin->value();
    result.inertiaMultiplier = m_inertiaSpin->value();
    result.maxMagnification = m_maxMagnificationSpin->value();
    result.doubleClickFov = m_doubleClickFovSpin->value();
    result.resetOrientation = m_resetOrientationCheck->isChecked();
    result.defaultYaw = m_defaultYawSpin->value();
    result.defaultPitch = m_defaultPitchSpin->value();
    result.defaultFov = m_defaultFovSpin->value();
    result.animateTileLoading = m_animateTileLoadingCheck->isChecked();
    result.language = m_languageCombo->currentData(Qt::UserRole).toString();
    return result;
}

// Hands back the row and, through the two pointers, its slider and spin box, which the row owns.
// The row starts as a child of the dialog and moves to the tab page when the form layout takes it.
// Limits and step should be multiples of 0.1, the finest the slider can show.
QWidget* SettingsDialog::createSliderRow(QSlider** slider, QDoubleSpinBox** spin, double minimum,
    double maximum, double step, int decimals)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* rowSlider = new QSlider(Qt::Horizontal, row);
    rowSlider->setRange(sliderPosition(minimum), sliderPosition(maximum));
    rowSlider->setSingleStep(sliderPosition(step));

    auto* rowSpin = new QDoubleSpinBox(row);
    rowSpin->setRange(minimum, maximum);
    rowSpin->setSingleStep(step);
    rowSpin->setDecimals(decimals);

    layout->addWidget(rowSlider, 1);
    layout->addWidget(rowSpin, 0);

    // Each side updates the other with the other's signals blocked, so a change never echoes
    // back and rounds the value a second time.
    connect(rowSlider, &QSlider::valueChanged, rowSpin, [rowSpin](int position) {
        // With no decimals, slider position 2503 means 250.3 and the spin box keeps 250; an echo
        // would pull the slider back to 2500 under the user's hand. Blocking silences every
        // receiver, so code that listens only to the spin box's valueChanged misses slider moves.
        const bool wasBlocked = rowSpin->blockSignals(true);
        rowSpin->setValue(position / kSliderScale);
        rowSpin->blockSignals(wasBlocked);
    });
    connect(rowSpin, &QDoubleSpinBox::valueChanged, rowSlider, [rowSlider](double value) {
        const bool wasBlocked = rowSlider->blockSignals(true);
        rowSlider->setValue(sliderPosition(value));
        rowSlider->blockSignals(wasBlocked);
    });

    // Both sides must start at the same value: setValue() emits only on a change, so a setting
    // equal to the minimum, such as an inertia of 0.0, never reaches the slider through the
    // connection.
    rowSlider->setValue(sliderPosition(minimum));
    rowSpin->setValue(minimum);
    *slider = rowSlider;
    *spin = rowSpin;
    return row;
}

} // namespace hl
