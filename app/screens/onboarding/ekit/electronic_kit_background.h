#pragma once

#include <QWidget>

namespace kadenzo
{

// The electronic-kit set-up pages' background: the onboarding background
// scaled to the page's height and repeated across it, and centred on it a
// white rounded card of at most 750 × 830 (16 from the edges) with a soft
// shadow, holding `card`. UI thread.
class ElectronicKitBackground : public QWidget
{
    Q_OBJECT
public:
    explicit ElectronicKitBackground(QWidget* card, QWidget* parent = nullptr);

    QWidget* card() const { return m_card; }

    static constexpr int kCardMaximumWidth = 750;
    static constexpr int kCardMaximumHeight = 830;
    static constexpr int kCardRadius = 20;
    static constexpr int kCardMargin = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_card;
};

} // namespace kadenzo
