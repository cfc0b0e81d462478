#pragma once

#include <QWidget>

namespace kadenzo
{

// The rounded panel, in the page's background colour, that holds the
// summary's result panels.
class SummaryPanelBox : public QWidget
{
public:
    static constexpr int kRadius = 20;

    explicit SummaryPanelBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
