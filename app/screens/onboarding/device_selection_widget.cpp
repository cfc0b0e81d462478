/*
 * Lays the two device choices side by side and hands each the callback that runs when it is
 * tapped.
 */
#include "screens/onboarding/device_selection_widget.h"

#include "screens/onboarding/device_selection_item.h"
#include "utils/styles/localization_extension.h"

#include <QHBoxLayout>

namespace kadenzo
{

DeviceSelectionWidget::DeviceSelectionWidget(std::function<void()> onNoDevice,
                                             std::function<void()> onElectronicKit, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeviceSelectionWidget"));
    const AppLocalizations& texts = AppLocalization::instance();
    m_electronicKit = new DeviceSelectionItem(
        std::move(onElectronicKit), QStringLiteral("assets/images/onboarding/electronic-drum-onboarding.png"),
        texts.electronicDrumKit(), this);
    m_electronicKit->setObjectName(QStringLiteral("electronicKitChoice"));
    m_noDevice = new DeviceSelectionItem(std::move(onNoDevice),
                                         QStringLiteral("assets/images/onboarding/no-device-onboarding.png"),
                                         texts.noDevice(), this);
    m_noDevice->setObjectName(QStringLiteral("noDeviceChoice"));
    setFixedWidth(400);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(14);
    row->addWidget(m_electronicKit, 1);
    row->addWidget(m_noDevice, 1);
    // Both choices have stretch 1, so each gets (400 - 28 - 28 - 14) / 2 = 165 of the width;
    // fixing the row to the same height keeps them square. A changed margin, spacing or total
    // width has to be changed here too.
    setFixedHeight((400 - 28 - 28 - 14) / 2);
}

} // namespace kadenzo
