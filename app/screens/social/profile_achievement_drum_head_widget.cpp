/*
 * Lays out earned drum heads in two columns, with the song title over the lower part of each tile.
 * The constructor makes the tiles and fixes the height from their number, while resizeEvent()
 * places them, since the column width is known only then. Tiles and titles are kept in two lists
 * that share an index.
 */
#include "screens/social/profile_achievement_drum_head_widget.h"

#include "utils/styles/theme.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/page/styled_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <cmath>

namespace kadenzo
{

namespace
{
// At most two lines of `text` within `width`, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
    {
        return text;
    }
    int cut = 0;
    // Moves the cut to the last word end that still fits. If "Long Song Title" fits as far as
    // "Long Song T", the cut passes 4 and stops at 9, and "Title" goes to the second line.
    for (int i = 1; i <= text.size(); ++i)
    {
        if (metrics.horizontalAdvance(text.left(i)) > width)
        {
            break;
        }
        // The size test comes first and keeps text[i] within the string.
        if (i == text.size() || text[i].isSpace())
        {
            cut = i;
        }
    }
    // Not even the first word fits, so there is no place to break and the text becomes a single
    // shortened line.
    if (cut == 0)
    {
        return metrics.elidedText(text, Qt::ElideRight, width);
    }
    return text.left(cut) + QLatin1Char('\n') +
           metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}
} // namespace

ProfileAchievementDrumHeadWidget::ProfileAchievementDrumHeadWidget(
    const QList<ProfileChapterAchievements>& chapters, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("achievementDrumHeads"));
    for (const ProfileChapterAchievements& chapter : chapters)
    {
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("drumHeadTile"));
        DrumHeadConfig config;
        config.width = kHeadInner;
        config.height = kTileHeight;
        config.coverArt = chapter.coverArt;
        config.earnedDrumHead = true;
        config.earnedTensionRods = int(chapter.basicTensionRods + chapter.moderateTensionRods);
        config.newTensionRods = 0;
        auto* head = new DrumHeadWidget(config, tile);
        head->setGeometry(0, 0, int(std::lround(kTileHeight)), int(std::lround(kTileHeight)));
        auto* title = new StyledLabel(Theme::TextStyle::labelLarge, tile);
        title->setObjectName(QStringLiteral("drumHeadSongTitle"));
        title->setColor(Theme::darkText);
        title->setAlignment(Qt::AlignCenter);
        // Keeps the full title, because the label holds a version cut for one width and a wider
        // tile may have room for more.
        title->setProperty("songTitle", chapter.songTitle);
        m_tiles.append(tile);
        m_titles.append(title);
    }
    setFixedHeight(int(std::lround(gridHeight(chapters.size()))));
}

double ProfileAchievementDrumHeadWidget::gridHeight(qsizetype chapters)
{
    // Rounds up to whole rows: 3 chapters make 2 rows, so 2 * 171.5 + 10 = 353. No chapters make 0
    // rows, which is handled apart because the gap term would give -10.
    const qsizetype rows = (chapters + 1) / 2;
    return rows == 0 ? 0.0 : double(rows) * kTileHeight + double(rows - 1) * kGap;
}

QSize ProfileAchievementDrumHeadWidget::sizeHint() const
{
    return QSize(2 * int(kTileHeight) + int(kGap), int(std::lround(gridHeight(m_tiles.size()))));
}

void ProfileAchievementDrumHeadWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 352 gives tiles 171 wide. The tile at index 3 is then in column 1, row 1, at x
    // 181 and y 181.5, which rounds to 182.
    const double tileWidth = (width() - kGap) / 2;
    for (int i = 0; i < m_tiles.size(); ++i)
    {
        const double x = (i % 2) * (tileWidth + kGap);
        const double y = (i / 2) * (kTileHeight + kGap);
        const QRect box(int(std::lround(x)), int(std::lround(y)), int(std::lround(tileWidth)),
                        int(std::lround(kTileHeight)));
        m_tiles[i]->setGeometry(box);
        if (auto* head = m_tiles[i]->findChild<DrumHeadWidget*>())
        {
            // Centres the square head across the tile: 200 wide leaves (200 - 172) / 2 = 14 on the
            // left.
            head->setGeometry((box.width() - int(std::lround(kTileHeight))) / 2, 0,
                              int(std::lround(kTileHeight)), box.height());
        }
        StyledLabel* title = m_titles[i];
        const int titleTop = box.height() - int(kTitleHeight);
        title->setGeometry(4, titleTop, box.width() - 8, int(kTitleHeight));
        // The text is cut anew for each width, 4 being left free on both sides.
        title->setText(twoLines(title->property("songTitle").toString(),
                                Theme::font(Theme::TextStyle::labelLarge), box.width() - 8));
        // Title and head overlap as siblings, so the title has to be on top to be readable.
        title->raise();
    }
}

} // namespace kadenzo
