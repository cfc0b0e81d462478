/*
 * Shows the title and explanation of one setting in a panel at the bottom of the widget, with a
 * button beside the title. The texts are looked up by type at construction, and a press on the
 * button passes the whole widget, not just the panel, to KadenzoDialog::close().
 */
#include "widgets/hardware/pedal_configuration_dialog.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/hardware/pedal_content.h"
#include "widgets/hardware/sheet_panel.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

// The description is fetched once and kept, so the label is filled from the same string that
// description() returns.
PedalConfigurationDialog::PedalConfigurationDialog(PedalConfigurationType type, QWidget* parent)
    : QWidget(parent), m_type(type), m_description(PedalConfigurationTypeContext::description(type))
{
    setObjectName(QStringLiteral("PedalConfigurationDialog"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* panel = new SheetPanel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    auto* row = new QHBoxLayout();
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setText(PedalConfigurationTypeContext::title(type));
    title->setColor(Theme::darkText);
    // The stretch factor gives the title the spare width, which keeps the button at the right
    // edge.
    row->addWidget(title, 1);
    // "OK" is the same in every language.
    m_ok = new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin, QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setOnPressed([this] { KadenzoDialog::close(this); });
    row->addWidget(m_ok);
    column->addLayout(row);
    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium);
    description->setObjectName(QStringLiteral("description"));
    description->setText(m_description);
    description->setColor(Theme::text);
    column->addWidget(description);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the height the panel does not need and so holds the panel at the bottom.
    layout->addStretch(1);
    layout->addWidget(panel);
}

QString PedalConfigurationDialog::description() const
{
    return m_description;
}

} // namespace kadenzo
