#pragma once

#include <QTimer>

#include <optional>

namespace kadenzo
{

// The time the lazy lists may spend making rows in one turn of the event
// loop: after the first row, rows are made while making them has taken
// less than kBudgetNs, and the others follow in the next turns, so that the window
// keeps answering while a screenful of rows is made. One budget serves every
// list of a context: a turn that lays out its lists several times (a new
// count, then the moves and resizes of the layout it causes) or lays out
// several lists spends it once. UI thread.
class RowTurnBudget
{
public:
    static constexpr qint64 kBudgetNs = 16'000'000;

    RowTurnBudget();

    // Whether another row may be made in this turn: the first always may
    // (the turn starts with it and ends when the loop next runs its timers,
    // which it does after its other sources), the others while the turn's
    // time lasts.
    bool mayMakeRow();
    // Counts time spent making a row in this turn.
    void spend(qint64 ns);

private:
    // The time spent in this turn; none when no turn is open.
    std::optional<qint64> m_spentNs;
    // A timer of its own: a single shot of no delay would be a posted
    // event, handled before the loop's timers.
    QTimer m_end;
};

} // namespace kadenzo
