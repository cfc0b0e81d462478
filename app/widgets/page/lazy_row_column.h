#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

namespace kadenzo
{

// A column of rows inside a scroll area of which only the rows in and near
// the view exist: a row is made when it scrolls close to the view and goes
// when it is far from it, so a list of any length costs a screenful of rows,
// made a few in each turn of the event loop (in the time per turn that every
// list of the context shares, AppContext::lazyRowTurn).
// The column is as tall as all its rows; a row not made yet counts with the
// height of the first row made (the estimate given until then), a made row
// with its own height for the column's width. UI thread.
class LazyRowColumn : public QWidget
{
    Q_OBJECT
public:
    // Makes the row at `index` as a child of `parent`.
    using MakeRow = std::function<QWidget*(qsizetype index, QWidget* parent)>;

    LazyRowColumn(MakeRow makeRow, int estimatedHeight, int spacing, QWidget* parent = nullptr);

    // Rows [0, count): made rows past the new end go, the others stay.
    void setCount(qsizetype count);
    qsizetype count() const { return m_heights.size(); }

    // Hands every made row over to the caller (still a child of the column,
    // no longer placed or dropped by it); the rows in view are made again.
    QList<QWidget*> takeRows();
    // Drops every made row.
    void dropRows();

    // The made row at `index`, or null.
    QWidget* rowAt(qsizetype index) const { return m_rows.value(index, nullptr); }
    // The made rows in order.
    QList<QWidget*> madeRows() const { return m_rows.values(); }

    // Makes and places the rows in and near the view: as many as a short
    // share of this turn of the event loop allows, the others in the next
    // turns.
    void layoutRows();
    // Whether rows in or near the view wait for a next turn.
    bool rowsPending() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findScrollArea();
    // The part of the column to have rows for, in its own coordinates.
    QRect wantedArea() const;
    int heightOf(QWidget* row) const;
    void updateOffsets();
    qsizetype firstEndingBelow(int y) const;
    static void drop(QWidget* row);

    MakeRow m_makeRow;
    int m_estimate;
    bool m_estimateMeasured = false;
    int m_spacing;
    // Per row: its height when made, else -1 (the estimate counts).
    QList<int> m_heights;
    // Top of each row, and the column's height last.
    QList<int> m_offsets;
    bool m_offsetsDirty = true;
    QMap<qsizetype, QWidget*> m_rows;
    int m_measuredWidth = -1;
    bool m_laying = false;
    // Lays out again with the next timers, for the rows this turn had no time for.
    QTimer* m_nextTurn;
    QPointer<QWidget> m_viewport;
};

} // namespace kadenzo
