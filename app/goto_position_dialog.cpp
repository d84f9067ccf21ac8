#include "app/goto_position_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace hl {

GoToPositionDialog::GoToPositionDialog(double yaw, double pitch, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Go to position"));
    setModal(true);

    const QString degree = QStringLiteral("\u00B0");

    m_yawSpin = new QDoubleSpinBox(this);
    m_yawSpin->setRange(0.0, 360.0);
    m_yawSpin->setDecimals(2);
    m_yawSpin->setSingleStep(1.0);
    m_yawSpin->setSuffix(degree);
    m_yawSpin->setWrapping(true);
    m_yawSpin->setValue(yaw);

    m_pitchSpin = new QDoubleSpinBox(this);
    m_pitchSpin->setRange(-90.0, 90.0);
    m_pitchSpin->setDecimals(2);
    m_pitchSpin->setSingleStep(1.0);
    m_pitchSpin->setSuffix(degree);
    m_pitchSpin->setValue(pitch);

    auto* form = new QFormLayout;
    form->addRow(tr("Yaw:"), m_yawSpin);
    form->addRow(tr("Pitch:"), m_pitchSpin);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

double GoToPositionDialog::yawDeg() const
{
    return m_yawSpin->value();
}

double GoToPositionDialog::pitchDeg() const
{
    return m_pitchSpin->value();
}

} // namespace hl
