#include "widgets/page/lazy_row_column.h"

#include "utils/context/app_context.h"
#include "utils/context/row_turn_budget.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace kadenzo
{

namespace
{
// Rows are made this far beyond the view, and dropped only three times as
// far from it, so a small scroll back and forth makes nothing.
constexpr int kLazyMargin = 100;
// Passes of making rows whose own heights move the rows after them.
constexpr int kLazyMaxPasses = 4;
} // namespace

LazyRowColumn::LazyRowColumn(MakeRow makeRow, int estimatedHeight, int spacing, QWidget* parent)
    : QWidget(parent), m_makeRow(std::move(makeRow)), m_estimate(std::max(1, estimatedHeight)),
      m_spacing(spacing), m_nextTurn(new QTimer(this))
{
    setFixedHeight(0);
    m_nextTurn->setSingleShot(true);
    m_nextTurn->setInterval(0);
    connect(m_nextTurn, &QTimer::timeout, this, &LazyRowColumn::layoutRows);
}

bool LazyRowColumn::rowsPending() const
{
    return m_nextTurn->isActive();
}

void LazyRowColumn::setCount(qsizetype count)
{
    count = std::max<qsizetype>(0, count);
    for (auto it = m_rows.lowerBound(count); it != m_rows.end();)
    {
        drop(it.value());
        it = m_rows.erase(it);
    }
    if (count != m_heights.size())
    {
        m_heights.resize(count, -1);
        m_offsetsDirty = true;
    }
    layoutRows();
}

QList<QWidget*> LazyRowColumn::takeRows()
{
    QList<QWidget*> taken = m_rows.values();
    m_rows.clear();
    return taken;
}

void LazyRowColumn::dropRows()
{
    for (QWidget* row : std::as_const(m_rows))
    {
        drop(row);
    }
    m_rows.clear();
}

void LazyRowColumn::drop(QWidget* row)
{
    // The row may be inside its own button's press: it goes later.
    row->hide();
    row->deleteLater();
}

int LazyRowColumn::heightOf(QWidget* row) const
{
    if (row->hasHeightForWidth())
    {
        return std::clamp(row->heightForWidth(width()), row->minimumHeight(), row->maximumHeight());
    }
    return std::clamp(row->sizeHint().height(), row->minimumHeight(), row->maximumHeight());
}

void LazyRowColumn::updateOffsets()
{
    if (!m_offsetsDirty)
    {
        return;
    }
    m_offsets.resize(m_heights.size() + 1);
    int top = 0;
    for (qsizetype i = 0; i < m_heights.size(); ++i)
    {
        m_offsets[i] = top;
        top += (m_heights[i] >= 0 ? m_heights[i] : m_estimate) + m_spacing;
    }
    m_offsets[m_heights.size()] = m_heights.isEmpty() ? 0 : top - m_spacing;
    m_offsetsDirty = false;
    const int total = std::min(m_offsets.last(), QWIDGETSIZE_MAX);
    if (height() != total || minimumHeight() != total)
    {
        setFixedHeight(total);
    }
}

qsizetype LazyRowColumn::firstEndingBelow(int y) const
{
    // The first row whose bottom lies below y: rows are in order of their tops.
    const auto begin = m_offsets.begin();
    const auto end = m_offsets.end() - 1;
    const auto after = std::upper_bound(begin, end, y);
    return std::max<qsizetype>(0, (after - begin) - 1);
}

void LazyRowColumn::findScrollArea()
{
    if (m_viewport)
    {
        return;
    }
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor))
        {
            if (area->viewport()->isAncestorOf(this))
            {
                m_viewport = area->viewport();
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                        &LazyRowColumn::layoutRows);
                m_viewport->installEventFilter(this);
                return;
            }
        }
    }
}

QRect LazyRowColumn::wantedArea() const
{
    if (!m_viewport)
    {
        // Outside a scroll area: the part of the column on screen.
        return isVisible() ? visibleRegion().boundingRect() : QRect();
    }
    const QRect view(mapFrom(m_viewport, QPoint(0, 0)), m_viewport->size());
    return view.adjusted(0, -kLazyMargin, 0, kLazyMargin);
}

void LazyRowColumn::layoutRows()
{
    if (m_laying)
    {
        return;
    }
    m_laying = true;
    bool outOfTime = false;
    findScrollArea();
    if (m_measuredWidth != width())
    {
        // Heights for another width: those of the rows made are measured again.
        m_measuredWidth = width();
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        {
            m_heights[it.key()] = heightOf(it.value());
        }
        m_offsetsDirty = true;
    }
    for (int pass = 0; pass < kLazyMaxPasses; ++pass)
    {
        updateOffsets();
        if (m_heights.isEmpty())
        {
            break;
        }
        const QRect wanted = wantedArea();
        if (wanted.isEmpty() || wanted.bottom() < 0 || wanted.top() >= m_offsets.last())
        {
            // Nowhere near the view: nothing to make, and the rows made stay.
            break;
        }
        const int keepMargin = 2 * kLazyMargin;
        const qsizetype first = firstEndingBelow(wanted.top());
        const qsizetype keepFirst = firstEndingBelow(wanted.top() - keepMargin);
        qsizetype last = first;
        while (last + 1 < m_heights.size() && m_offsets[last + 1] < wanted.bottom())
        {
            ++last;
        }
        qsizetype keepLast = last;
        while (keepLast + 1 < m_heights.size() && m_offsets[keepLast + 1] < wanted.bottom() + keepMargin)
        {
            ++keepLast;
        }
        for (auto it = m_rows.begin(); it != m_rows.end();)
        {
            if (it.key() < keepFirst || it.key() > keepLast)
            {
                drop(it.value());
                it = m_rows.erase(it);
            }
            else
            {
                ++it;
            }
        }
        bool moved = false;
        for (qsizetype i = first; i <= last; ++i)
        {
            if (m_rows.contains(i))
            {
                continue;
            }
            RowTurnBudget& turn = appContext().lazyRowTurn();
            if (!turn.mayMakeRow())
            {
                outOfTime = true;
                break;
            }
            QElapsedTimer making;
            making.start();
            QWidget* row = m_makeRow(i, this);
            if (!row)
            {
                turn.spend(making.nsecsElapsed());
                continue;
            }
            m_rows.insert(i, row);
            const int own = heightOf(row);
            turn.spend(making.nsecsElapsed());
            if (!m_estimateMeasured)
            {
                // The first row made sets the height of those not made yet.
                m_estimateMeasured = true;
                moved = moved || std::max(1, own) != m_estimate;
                m_estimate = std::max(1, own);
            }
            const int counted = m_heights[i] >= 0 ? m_heights[i] : m_estimate;
            moved = moved || counted != own;
            if (m_heights[i] != own)
            {
                m_heights[i] = own;
                m_offsetsDirty = true;
            }
        }
        if (!moved || outOfTime)
        {
            break;
        }
        // Rows of their own heights moved the ones after them: the rows
        // wanted may be others now.
        m_offsetsDirty = true;
    }
    updateOffsets();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
    {
        const QRect place(0, m_offsets[it.key()], width(), m_heights[it.key()]);
        QWidget* row = it.value();
        if (row->geometry() != place)
        {
            row->setGeometry(place);
        }
        if (row->isHidden())
        {
            row->show();
        }
    }
    m_laying = false;
    if (outOfTime && !m_nextTurn->isActive())
    {
        // With the loop's timers, after the end of the turn: events posted
        // in the meantime do not find a new turn.
        m_nextTurn->start();
    }
}

void LazyRowColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void LazyRowColumn::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    layoutRows();
}

void LazyRowColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutRows();
}

bool LazyRowColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_viewport)
    {
        layoutRows();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
