#pragma once

#include "models/enums/pedal_playing_style.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

// One playing style: a card 100 high with rounded corners and a thin
// border, blue when selected and white otherwise, with the style's picture
// centred above its title. A click hands the style on. UI thread.
class PedalPlayingStyleWidget : public QWidget
{
    Q_OBJECT
public:
    PedalPlayingStyleWidget(PedalPlayingStyle style, bool selected, std::function<void()> onTap = {},
                            QWidget* parent = nullptr);

    PedalPlayingStyle style() const { return m_style; }
    bool isSelected() const { return m_selected; }
    QString imagePath() const;
    QColor borderColor() const;
    QSize sizeHint() const override;

    static constexpr int kHeight = 100;
    static constexpr int kImage = 40;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PedalPlayingStyle m_style;
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace kadenzo
