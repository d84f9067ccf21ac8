#pragma once

// The small modal dialog in which the user types a view direction. The main window opens it
// with the view's yaw and pitch and turns the view to the values entered when it is accepted.

#include <QDialog>

class QDoubleSpinBox;

namespace hl {

class GoToPositionDialog : public QDialog
{
    Q_OBJECT

public:
    GoToPositionDialog(double yaw, double pitch, QWidget* parent = nullptr);

    double yawDeg() const;
    double pitchDeg() const;

private:
    QDoubleSpinBox* m_yawSpin = nullptr;
    QDoubleSpinBox* m_pitchSpin = nullptr;
};

} // namespace hl
