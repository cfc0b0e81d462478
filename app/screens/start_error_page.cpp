/*
 * Paints the page background and centres one localized message on it. The label keeps the text it
 * was given, so a language change has to set it again, while the background is filled on each
 * paint.
 */
#include "screens/start_error_page.h"

#include "utils/styles/localization_extension.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

StartErrorPage::StartErrorPage(QWidget* parent)
    : QWidget(parent), m_text(new StyledLabel(Theme::TextStyle::titleMedium, this))
{
    setObjectName(QStringLiteral("startErrorPage"));
    m_text->setObjectName(QStringLiteral("startErrorText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setText(localizations(this).genericIssueFormState());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    // Equal stretches above and below keep the message in the vertical middle.
    layout->addStretch();
    layout->addWidget(m_text);
    layout->addStretch();
}

void StartErrorPage::changeEvent(QEvent* event)
{
    // The event still goes on to QWidget afterwards, whichever type it has.
    if (event->type() == QEvent::LanguageChange)
    {
        m_text->setText(localizations(this).genericIssueFormState());
    }
    QWidget::changeEvent(event);
}

void StartErrorPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::pageBackground);
}

} // namespace kadenzo
