#include "screens/connection/device_list_hub.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kadenzo
{

QWidget* createVolantix2Hub(QWidget* parent)
{
    auto* hub = new QWidget(parent);
    hub->setObjectName(QStringLiteral("Volantix2ConfigScreen"));
    auto* column = new QVBoxLayout(hub);
    column->setContentsMargins(24, 24, 24, 24);
    auto* summary = new StyledLabel(Theme::TextStyle::bodyLarge, hub);
    summary->setObjectName(QStringLiteral("hubSummary"));
    summary->setText(AppLocalization::instance().deviceConnectedDescription());
    summary->setColor(Theme::darkText);
    summary->setAlignment(Qt::AlignCenter);
    column->addStretch(1);
    column->addWidget(summary);
    column->addStretch(1);
    return hub;
}

} // namespace kadenzo
