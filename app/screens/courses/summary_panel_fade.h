#pragma once

#include <QWidget>

namespace kadenzo
{

// The fades over the top and the bottom of the summary's panel column, in the
// page's background colour; lets every click through.
class SummaryPanelFade : public QWidget
{
public:
    static constexpr int kFadeTop = 66;
    static constexpr int kFadeBottom = 128;

    explicit SummaryPanelFade(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
