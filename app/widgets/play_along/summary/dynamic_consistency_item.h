#pragma once

#include "models/classes/summary_dynamic_consistency.h"

#include <QWidget>

class QLabel;

namespace kadenzo
{

// One of the hands and feet items beside the ring graph: the type's colour
// and name, its value as a percentage ("-" without hits) and, with hits,
// whether it was consistent. UI thread.
class DynamicConsistencyItem : public QWidget
{
public:
    explicit DynamicConsistencyItem(const SummaryDynamicConsistencyItem& item, QWidget* parent = nullptr);

    static QColor colorOf(DynamicConsistencyType type);
    QLabel* valueLabel() const { return m_value; }
    // Null without hits.
    QLabel* statusLabel() const { return m_status; }

private:
    QLabel* m_value = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace kadenzo
