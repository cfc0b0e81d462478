/*
 * Opens a turn at the first row asked for and starts the timer that closes it; time reported while
 * no turn is open is not counted.
 */
#include "utils/context/row_turn_budget.h"

namespace kadenzo
{

RowTurnBudget::RowTurnBudget()
{
    m_end.setSingleShot(true);
    m_end.setInterval(0);
    QObject::connect(&m_end, &QTimer::timeout, &m_end, [this] { m_spentNs.reset(); });
}

bool RowTurnBudget::mayMakeRow()
{
    if (!m_spentNs)
    {
        m_spentNs = 0;
        m_end.start();
        return true;
    }
    return *m_spentNs < kBudgetNs;
}

void RowTurnBudget::spend(qint64 ns)
{
    if (m_spentNs)
    {
        *m_spentNs += ns;
    }
}

} // namespace kadenzo
