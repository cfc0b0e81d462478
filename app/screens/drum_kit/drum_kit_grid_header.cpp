/*
 * Shows a title and a kit count side by side and keeps both in the current language. The last
 * count is stored, so a language change can rebuild its text without the caller.
 */
#include "screens/drum_kit/drum_kit_grid_header.h"

#include "utils/styles/localization_extension.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QHBoxLayout>

namespace kadenzo
{

DrumKitGridHeader::DrumKitGridHeader(QWidget* parent)
    : QWidget(parent), m_title(new StyledLabel(Theme::TextStyle::titleMedium, this)),
      m_count(new StyledLabel(Theme::TextStyle::bodyMedium, this))
{
    setObjectName(QStringLiteral("DrumKitGridHeader"));
    setFixedHeight(kHeight);
    m_title->setObjectName(QStringLiteral("drumKitPresetsTitle"));
    m_title->setTextStyle(Theme::TextStyle::titleMedium, 1);
    m_title->setColor(Theme::darkText);
    m_count->setObjectName(QStringLiteral("drumKitsTitle"));
    m_count->setAlignment(Qt::AlignRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 4);
    // The title takes all the spare width, which pushes the count to the right edge.
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    // Gives both labels a text from the start; the count reads as zero until setCount() is called.
    retranslate();
}

void DrumKitGridHeader::setCount(int count)
{
    m_countShown = count;
    m_count->setText(localizations(this).drumKitsTitle(count));
}

// Qt sends LanguageChange when a translator is installed or removed. With 12 kits shown, the count
// is written again for 12.
void DrumKitGridHeader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void DrumKitGridHeader::retranslate()
{
    m_title->setText(localizations(this).drumKitPresetsTitle());
    m_count->setText(localizations(this).drumKitsTitle(m_countShown));
}

} // namespace kadenzo
