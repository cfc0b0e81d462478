#pragma once

#include "utils/painters/summary_dynamic_consistency_painter.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

// The two view buttons under the run graph, "Volume" then "Dynamic
// Consistency": each a dot (grey while the other view is selected; the drum
// colours for Volume, blue for the other) and the view's title. UI thread.
class DynamicConsistencyTypeRow : public QWidget
{
public:
    DynamicConsistencyTypeRow(std::optional<SummaryDynamicConsistencyType> selected,
                              std::function<void(SummaryDynamicConsistencyType)> pressed,
                              QWidget* parent = nullptr);

    void setSelected(std::optional<SummaryDynamicConsistencyType> selected);
    // Whether the dot of `type` is drawn grey.
    bool isGreyed(SummaryDynamicConsistencyType type) const;
    QWidget* button(SummaryDynamicConsistencyType type) const;

    static QString titleOf(SummaryDynamicConsistencyType type);

private:
    std::optional<SummaryDynamicConsistencyType> m_selected;
    QWidget* m_buttons[2] = {nullptr, nullptr};
};

} // namespace kadenzo
