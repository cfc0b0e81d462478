/*
 * Draws the card shown in place of a chapter level that is not open and words the reason. The
 * constructor fixes level and reason once; getText turns them into the label's text, and
 * isClickable derives from the reason alone. A mouse release goes through press, which checks
 * isClickable again before running the callback, so calling press directly obeys the same rule as
 * a click.
 */
#include "widgets/courses/chapter_level_locked_widget.h"

#include "app_localizations.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

ChapterLevelLockedWidget::ChapterLevelLockedWidget(ChapterLevel level, ChapterLevelLockedReason reason,
                                                   std::function<void()> onUnlockedPressed, QWidget* parent)
    : QWidget(parent), m_level(level), m_reason(reason), m_onUnlockedPressed(std::move(onUnlockedPressed))
{
    setObjectName(QStringLiteral("chapterLevelLocked"));
    if (isClickable())
    {
        setCursor(Qt::PointingHandCursor);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(new AssetImageView(kLockAsset, {48, 58}, this), 0, Qt::AlignHCenter);
    // The unlock notice is set in the larger headline style; both locked reasons use body text.
    const bool headline = reason == ChapterLevelLockedReason::recentlyUnlocked;
    m_text = new StyledLabel(headline ? Theme::TextStyle::headlineSmall : Theme::TextStyle::bodyLarge, this);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setColor(Theme::darkText);
    m_text->setText(getText(level, reason, localizations(this)));
    column->addWidget(m_text);
    column->addStretch(1);
}

QString ChapterLevelLockedWidget::getText(ChapterLevel level, ChapterLevelLockedReason reason,
                                          const AppLocalizations& texts)
{
    switch (reason)
    {
    case ChapterLevelLockedReason::recentlyUnlocked:
        return texts.difficultyUnlockedTitle(translatedName(level, texts)).toUpper();
    case ChapterLevelLockedReason::levelLocked:
    {
        QString below;
        // The text names the level one step down: a locked challenging page names moderate and
        // passes 3 rods, a locked moderate page names basic.
        if (level == ChapterLevel::moderate)
        {
            below = translatedName(ChapterLevel::basic, texts);
        }
        else if (level == ChapterLevel::challenging)
        {
            below = translatedName(ChapterLevel::moderate, texts);
        }
        return texts.difficultyLockedTitle(below, kRequiredRods);
    }
    // Leaves the switch for the return at the end, which also gives a result for a reason that
    // matches no case.
    case ChapterLevelLockedReason::chapterLocked:
        break;
    }
    return texts.chapterLockedTitle(kRequiredChapterRods);
}

QString ChapterLevelLockedWidget::text() const
{
    return m_text->text();
}

void ChapterLevelLockedWidget::press()
{
    // Calling an empty std::function throws, so a card built without a callback must stop here.
    if (isClickable() && m_onUnlockedPressed)
    {
        m_onUnlockedPressed();
    }
}

void ChapterLevelLockedWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void ChapterLevelLockedWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt keeps sending the mouse to the pressed widget, so a release can land outside the card;
    // that one is ignored.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        press();
    }
}

} // namespace kadenzo
