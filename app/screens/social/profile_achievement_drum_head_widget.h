#pragma once

#include "models/responses/profile_course_achievements.h"

#include <QList>
#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// The earned drum heads of a course: a grid of two columns with gaps of 10,
// each tile 171.5 high with the chapter's head (its cover and its rods in
// place, nothing animated) and the song title over the tile's bottom 40. It
// is as high as its rows and does not scroll itself. UI thread.
class ProfileAchievementDrumHeadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileAchievementDrumHeadWidget(const QList<ProfileChapterAchievements>& chapters,
                                              QWidget* parent = nullptr);

    // Rows times the tile height plus the gaps between rows.
    static double gridHeight(qsizetype chapters);
    QList<QWidget*> tiles() const { return m_tiles; }

    static constexpr double kTileHeight = 171.5;
    static constexpr double kHeadInner = 151.5;
    static constexpr double kGap = 10;
    static constexpr double kTitleHeight = 40;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_tiles;
    QList<StyledLabel*> m_titles;
};

} // namespace kadenzo
