#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class DrumKitModel;
class ImageButton;
class KadenzoSegmentedControl;
class StyledLabel;

// The kit choice screen's pinned top bar: "Drum Kits" with the overflow
// button (the kit settings) in its 56-pixel bar, and below it, while
// expanded (up to 120 high), the "Drum Sets" | "Drum Pads" control, which
// switches finger drumming. The screen sets its extent as the list scrolls.
// UI thread.
class DrumKitSliverAppBar : public QWidget
{
    Q_OBJECT
public:
    DrumKitSliverAppBar(DrumKitModel* drumKit, std::function<void()> openSettings, QWidget* parent = nullptr);

    // The bar's height now, between the collapsed and expanded heights.
    void setExtent(double extent);
    double extent() const { return m_extent; }
    KadenzoSegmentedControl* segments() const { return m_segments; }
    ImageButton* overflowButton() const { return m_overflow; }

    static constexpr double kExpandedHeight = 120.0;
    static constexpr double kCollapsedHeight = 56.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void placeChildren();
    void loadIcon();

    QPointer<DrumKitModel> m_drumKit;
    StyledLabel* m_title;
    ImageButton* m_overflow;
    QWidget* m_flexible;
    KadenzoSegmentedControl* m_segments;
    double m_extent = kExpandedHeight;
};

} // namespace kadenzo
