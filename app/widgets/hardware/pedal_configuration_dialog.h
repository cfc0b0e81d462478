#pragma once

#include "models/enums/pedal_configuration_type.h"

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;

// The explanation of a pedal setting, filling its sheet: at the sheet's
// bottom a white panel with rounded top corners holding the setting's
// title beside "OK" (closes the sheet), then its description. UI thread.
class PedalConfigurationDialog : public QWidget
{
    Q_OBJECT
public:
    explicit PedalConfigurationDialog(PedalConfigurationType type, QWidget* parent = nullptr);

    PedalConfigurationType type() const { return m_type; }
    KadenzoButton* okButton() const { return m_ok; }
    QString description() const;

    static constexpr int kSheetHeight = 280;

private:
    PedalConfigurationType m_type;
    KadenzoButton* m_ok;
    QString m_description;
};

} // namespace kadenzo
