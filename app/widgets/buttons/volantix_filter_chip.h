#pragma once

#include "models/responses/skill_tag_response.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

// A skill tag as a rounded chip (radius 20) with the tag's name: white with
// a 1-wide border and grey text when not selected, green with a white check
// mark (only with an on-selected action) and white text when selected. With an on-selected action a click
// reports the opposite of the shown state (the owner sets it); without one
// the chip only shows. UI thread.
class VolantixFilterChip : public QWidget
{
    Q_OBJECT
public:
    VolantixFilterChip(bool selected, SkillTagResponse tag, std::function<void(bool)> onSelected = {},
                       QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    const SkillTagResponse& tag() const { return m_tag; }
    bool isInteractive() const { return static_cast<bool>(m_onSelected); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kHeight = 32;
    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont labelFont() const;
    int checkWidth() const;

    bool m_selected;
    SkillTagResponse m_tag;
    std::function<void(bool)> m_onSelected;
    bool m_down = false;
    // The label's width, measured once.
    mutable int m_textWidth = -1;
};

} // namespace kadenzo
