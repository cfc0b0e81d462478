#pragma once

#include "models/enums/appearance_type.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// One appearance of the appearance page: a preview card (the highway
// preview over the appearance's tint, framed blue when selected, else
// shadowed) and a radio image with the appearance's name. A click on
// either runs the tap action. Stateless: the page rebuilds it. UI thread.
class AppearanceButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 110;
    static constexpr int kRadius = 12;

    AppearanceButton(AppearanceType type, QList<QColor> colors, bool selected, int colorIndex,
                     std::function<void()> onTap, QWidget* parent = nullptr);

    AppearanceType type() const { return m_type; }
    bool isSelected() const { return m_selected; }
    int colorIndex() const { return m_colorIndex; }
    // The tint's stops from the centre out.
    QList<QColor> tintStops() const;
    QRectF cardRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppearanceType m_type;
    QList<QColor> m_colors;
    bool m_selected;
    int m_colorIndex;
    std::function<void()> m_onTap;
    bool m_down = false;
};

} // namespace kadenzo
