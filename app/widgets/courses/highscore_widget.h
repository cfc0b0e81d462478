#pragma once

#include "models/responses/tracking_response.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace kadenzo
{

// Opens a player's profile from a leaderboard record.
using OpenProfile = std::function<void(const ProfileResponse& profile)>;

// A leaderboard's texts.
namespace HighscoreText
{
// The score as shown: rounded to a whole number, halves away from zero.
QString score(double score);
// The learner's own place: the densePosition of the first record whose
// username is `username`, or "-" when there is none or it is below 1.
QString ownPlace(const QList<HighscoreEntryResponse>& highscores, const QString& username);
} // namespace HighscoreText

// Records of a leaderboard as rows: the place (densePosition, a wider column
// from 100 on; blue for the learner), the player's picture (a tap enlarges
// it), the name and the score in green. A tap elsewhere on a row opens the
// player's profile. Rows are built as they scroll into view of the scroll
// area that holds the column (all at once without one). UI thread.
class HighscoreColumn : public QWidget
{
    Q_OBJECT
public:
    HighscoreColumn(QList<HighscoreEntryResponse> entries, OpenProfile openProfile,
                    QWidget* parent = nullptr);

    const QList<HighscoreEntryResponse>& entries() const { return m_entries; }
    // The row of entry `index`, null while it is not built.
    QWidget* row(int index) const { return m_rows[std::size_t(index)]; }
    int builtRows() const;

    static constexpr int kRowHeight = 56;
    static constexpr int kSpacing = 8;
    // The place column's width for a place.
    static int placeWidth(std::int64_t place) { return place >= 100 ? 36 : 24; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildVisibleRows();
    QWidget* buildRow(int index);

    QList<HighscoreEntryResponse> m_entries;
    OpenProfile m_openProfile;
    std::vector<QWidget*> m_rows;
    QPointer<QScrollArea> m_scroll;
};

// The leaderboard tab: a podium of the places 2, 1 and 3 (list positions,
// left to right), "Be the first to perform this song!" when it is empty, a
// column of records 4 to 15 and, when there are more, three dots and a
// column of the rest. A tap on a podium player opens their profile; an
// empty slot shows the placeholder and its number only. UI thread.
class HighscoreWidget : public QWidget
{
    Q_OBJECT
public:
    HighscoreWidget(QList<HighscoreEntryResponse> highscores, OpenProfile openProfile,
                    QWidget* parent = nullptr);

    // The podium slot of list position 1, 2 or 3.
    QWidget* podiumSlot(int position) const { return m_slots[position - 1]; }
    // Null when not shown.
    HighscoreColumn* firstColumn() const { return m_first; }
    HighscoreColumn* secondColumn() const { return m_second; }
    QWidget* dots() const { return m_dots; }
    QWidget* emptyText() const { return m_empty; }

    static constexpr int kFirstListEnd = 15;

private:
    QWidget* m_slots[3] = {};
    HighscoreColumn* m_first = nullptr;
    HighscoreColumn* m_second = nullptr;
    QWidget* m_dots = nullptr;
    QWidget* m_empty = nullptr;
};

} // namespace kadenzo
