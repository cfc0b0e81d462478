#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kadenzo
{

// The disclosure arrow of a box that opens and closes: a quarter turn when
// open, three quarters when closed, turning in 300 ms. UI thread.
class DisclosureIcon : public QWidget
{
    Q_OBJECT
public:
    explicit DisclosureIcon(bool expanded, QWidget* parent = nullptr);

    // Turns to the new state, or jumps there without `animated`.
    void setExpanded(bool expanded, bool animated = true);
    bool isExpanded() const { return m_expanded; }
    // The turn shown, in whole turns.
    double turns() const { return m_turns; }

    QSize sizeHint() const override { return {20, 20}; }

    static constexpr int kAnimationMs = 300;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_expanded;
    double m_turns;
    QVariantAnimation* m_animation;
};

} // namespace kadenzo
