#pragma once

#include "models/enums/pedal_configuration_type.h"

#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// A pedal setting's title followed by a small orange dot (8 × 8), the mark
// that an explanation exists. A click opens the explanation as a bottom
// sheet of exactly 375 × 280 (PedalConfigurationDialog). UI thread.
class PedalTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PedalTitleWidget(PedalConfigurationType type, QWidget* parent = nullptr);

    PedalConfigurationType type() const { return m_type; }
    QString title() const;
    QSize sizeHint() const override;

    static constexpr int kDot = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PedalConfigurationType m_type;
    StyledLabel* m_label;
};

} // namespace kadenzo
