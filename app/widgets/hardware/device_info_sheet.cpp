/*
 * Builds a sheet that shows four firmware versions as one string above a close button. The
 * constructor does all the work: it reads the model through versionsText(), fills a panel and puts
 * that panel in a scroll area that fills the widget. The model pointer is not stored, so the sheet
 * does not depend on the model once it is built.
 */
#include "widgets/hardware/device_info_sheet.h"

#include "models/state/firmware_model.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/hardware/sheet_panel.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

QString DeviceInfoSheet::versionsText(const FirmwareModel* firmware)
{
    if (!firmware)
    {
        return QStringLiteral("?-?-?-?");
    }
    // The order is fixed: sensor application, sensor boot, relay application, relay boot. The
    // model's strings are joined unaltered, so 1.2, 1.0, 2.1 and 2.0 read "1.2-1.0-2.1-2.0".
    return QStringList{firmware->sensorAppVersion(), firmware->sensorBootVersion(),
                       firmware->relayAppVersion(), firmware->relayBootVersion()}
        .join(QLatin1Char('-'));
}

DeviceInfoSheet::DeviceInfoSheet(const FirmwareModel* firmware, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DeviceInfoSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations& texts = AppLocalization::instance();

    auto* panel = new SheetPanel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);

    auto* title = new StyledLabel(Theme::TextStyle::headlineSmall);
    title->setText(texts.deviceInformationTitle());
    title->setColor(Theme::darkText);
    column->addWidget(title);

    auto* row = new QHBoxLayout();
    auto* label = new StyledLabel(Theme::TextStyle::titleSmall);
    label->setText(texts.firmwareVersionTitle());
    label->setColor(Theme::darkText);
    m_versions = new StyledLabel(Theme::TextStyle::bodyLarge);
    m_versions->setObjectName(QStringLiteral("firmwareVersions"));
    m_versions->setText(versionsText(firmware));
    m_versions->setColor(Theme::text);
    m_versions->setAlignment(Qt::AlignRight);
    row->addWidget(label, 1);
    row->addWidget(m_versions, 1);
    column->addLayout(row);
    // Takes up spare height, so the button sits at the bottom when the panel is taller than its
    // content.
    column->addStretch(1);

    m_close =
        new KadenzoButton(KadenzoButtonStyle::cancelLight, KadenzoButtonSize::small, texts.closeTitle());
    m_close->setObjectName(QStringLiteral("closeButton"));
    // The button's width includes its shadow on both sides; adding the margin twice leaves 220 for
    // the visible part.
    m_close->setFixedWidth(220 + 2 * m_close->shadowMargin());
    m_close->setOnPressed([this] { KadenzoDialog::close(this); });
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    QScrollArea* scroll = transparentScrollArea(panel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QString DeviceInfoSheet::shownVersions() const
{
    // Reads the label rather than the model, so it returns what is on screen.
    return m_versions->text();
}

} // namespace kadenzo
