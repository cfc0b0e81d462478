#pragma once

#include "models/enums/chapter_level.h"
#include "models/enums/chapter_level_locked_reason.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class AppLocalizations;
class StyledLabel;

// A level page that cannot be played yet: a light card with the lock and
// why. Only a recently unlocked level's card reacts to a click, which
// acknowledges the unlock. UI thread.
class ChapterLevelLockedWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kRadius = 20.0;
    static constexpr int kRequiredRods = 3;
    static constexpr int kRequiredChapterRods = 6;
    static inline const QString kLockAsset = QStringLiteral("assets/images/courses/level-lock.png");

    ChapterLevelLockedWidget(ChapterLevel level, ChapterLevelLockedReason reason,
                             std::function<void()> onUnlockedPressed, QWidget* parent = nullptr);

    // The card's text for a level and reason.
    static QString getText(ChapterLevel level, ChapterLevelLockedReason reason,
                           const AppLocalizations& texts);
    QString text() const;
    bool isClickable() const { return m_reason == ChapterLevelLockedReason::recentlyUnlocked; }
    ChapterLevelLockedReason reason() const { return m_reason; }
    void press();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ChapterLevel m_level;
    ChapterLevelLockedReason m_reason;
    std::function<void()> m_onUnlockedPressed;
    StyledLabel* m_text;
};

} // namespace kadenzo
