#pragma once

#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include <QList>
#include <QWidget>

namespace kadenzo
{

class DrumKitExplanationItemWidget;

// The drum-kit walk-through's picture: a kit seen from the front with the
// eight pieces' markers, all placed by the same two offsets from where the
// kit is drawn. A marker's press opens its piece's dialog. UI thread.
class DrumKitMarkersView : public QWidget
{
    Q_OBJECT
public:
    static const QString kKitPicture;
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 520;
    static constexpr QPoint kKitOrigin{20, 80};
    // Where the markers' anchors start: the kit's origin plus its base line.
    static constexpr double kOffsetX = -20;
    static constexpr double kOffsetY = 80 + 190;

    explicit DrumKitMarkersView(bool colored, QWidget* parent = nullptr);

    const QList<DrumKitExplanationItemWidget*>& markers() const { return m_markers; }
    DrumKitExplanationItemWidget* marker(DrumKitExplanationItemType type) const;
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DrumKitExplanationItemWidget*> m_markers;
};

} // namespace kadenzo
