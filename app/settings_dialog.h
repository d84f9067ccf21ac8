#pragma once

// The modal dialog in which the user edits the viewing settings and picks the language. The
// main window runs it on a copy of its record and reads the result back with settings() after
// the user accepted; the dialog itself applies and stores nothing.

#include "view_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSlider;

namespace hl {

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(const ViewSettings& settings, QWidget* parent = nullptr);

    ViewSettings settings() const;

private:
    QWidget* createSliderRow(QSlider** slider, QDoubleSpinBox** spin, double minimum,
        double maximum, double step, int decimals);

    QSlider* m_dragSpeedSlider = nullptr;
    QDoubleSpinBox* m_dragSpeedSpin = nullptr;
    QSlider* m_qtvrSpeedSlider = nullptr;
    QDoubleSpinBox* m_qtvrSpeedSpin = nullptr;
    QSlider* m_inertiaSlider = nullptr;
    QDoubleSpinBox* m_inertiaSpin = nullptr;
    QSlider* m_maxMagnificationSlider = nullptr;
    QDoubleSpinBox* m_maxMagnificationSpin = nullptr;
    QSlider* m_doubleClickFovSlider = nullptr;
    QDoubleSpinBox* m_doubleClickFovSpin = nullptr;
    QCheckBox* m_resetOrientationCheck = nullptr;
    QDoubleSpinBox* m_defaultYawSpin = nullptr;
    QDoubleSpinBox* m_defaultPitchSpin = nullptr;
    QDoubleSpinBox* m_defaultFovSpin = nullptr;
    QCheckBox* m_animateTileLoadingCheck = nullptr;
    QComboBox* m_languageCombo = nullptr;
};

} // namespace hl
