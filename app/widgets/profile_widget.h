#pragma once

#include "widgets/tap_gesture.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class StyledLabel;

// A tappable row of a settings list: the title on the left, an optional
// trailing element (the row takes it) and, when asked for, a disclosure
// arrow at the right end. A press dims the row; a release on it runs the
// tap action. 56 high, as wide as its place. UI thread.
class ProfileWidget : public QWidget
{
    Q_OBJECT
public:
    ProfileWidget(const QString& title, QWidget* trailing, bool showArrow, std::function<void()> onTap,
                  QWidget* parent = nullptr);

    StyledLabel* titleLabel() const { return m_title; }
    QWidget* trailing() const { return m_trailing; }
    bool showsArrow() const { return m_showArrow; }

    static constexpr int kHeight = 56;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StyledLabel* m_title;
    QWidget* m_trailing;
    bool m_showArrow;
    TapGesture m_tap;
};

} // namespace kadenzo
