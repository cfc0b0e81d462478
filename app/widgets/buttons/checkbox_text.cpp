/*
 * Builds the consent sentence as five spans, plain text and links by turns, and rebuilds them all
 * when the error state or the language changes, because colours and wording are fixed into the
 * spans. A click on a link span only emits a signal. The bullet line combines a label placed by a
 * layout with a dot painted by hand in the layout's left margin.
 */
#include "widgets/buttons/checkbox_text.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace kadenzo
{

CheckboxText::CheckboxText(bool hasError, QWidget* parent) : LinkText(parent), m_hasError(hasError)
{
    setObjectName(QStringLiteral("checkboxText"));
    setLineHeight(Theme::spec(Theme::TextStyle::bodyMedium).lineHeight);
    build();
}

void CheckboxText::setHasError(bool hasError)
{
    m_hasError = hasError;
    build();
}

void CheckboxText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        build();
    }
    LinkText::changeEvent(event);
}

void CheckboxText::build()
{
    const AppLocalizations& texts = localizations(this);
    // The message carries its links at a marker: pass "|" and split there.
    const QString sentence = texts.consentCheckBoxLabel(QStringLiteral("|"));
    const qsizetype marker = sentence.indexOf(QLatin1Char('|'));
    const QString before = marker < 0 ? sentence : sentence.left(marker);
    const QString after = marker < 0 ? QString() : sentence.mid(marker + 1);
    const QColor color = m_hasError ? Theme::error : Theme::text;
    const QFont plain = Theme::font(Theme::TextStyle::bodyMedium);
    const QFont link = Theme::font(Theme::TextStyle::bodyMedium, 2);
    // The links must stay at the places kTermsSpan and kPrivacySpan name, so an empty text before
    // or after them still takes its span.
    setSpans({
        {before, plain, color, false, {}},
        {texts.termsOfUseTitle(), link, color, true, [this] { emit termsOfUseRequested(); }},
        {QLatin1Char(' ') + texts.and_() + QLatin1Char(' '), plain, color, false, {}},
        {texts.privacyPolicyTitle(), link, color, true, [this] { emit privacyPolicyRequested(); }},
        {after, plain, color, false, {}},
    });
}

BulletWidget::BulletWidget(const QString& text, QWidget* parent)
    : QWidget(parent), m_label(new StyledLabel(Theme::TextStyle::bodyLarge, this))
{
    setObjectName(QStringLiteral("bulletWidget"));
    m_label->setText(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8 + 12, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_label, 1);
}

QString BulletWidget::text() const
{
    return m_label->text();
}

void BulletWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::divider);
    // Centred on the full height, so beside wrapped text the dot sits at the middle of the block:
    // at height 40 it spans 16 to 24.
    painter.drawRoundedRect(QRectF(0, height() / 2.0 - 4, 8, 8), 4, 4);
}

} // namespace kadenzo
