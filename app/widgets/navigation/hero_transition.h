#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class Navigator;

// The flight drawer of `ScaleHero` pairs: draws the destination hero's
// content scaled about its top-left corner by a scale that moves between
// the two heroes' scales with the flight's animation value t (always from
// the smaller towards the larger as t rises; `heroTransitionScale`). Never
// takes the pointer. UI thread.
class HeroTransition : public QWidget
{
    Q_OBJECT
public:
    HeroTransition(std::function<void(QPainter&)> child, double targetScale, double sourceScale,
                   QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double t);
    double scale() const;
    double targetScale() const { return m_targetScale; }
    double sourceScale() const { return m_sourceScale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&)> m_child;
    double m_targetScale;
    double m_sourceScale;
    double m_value = 0.0;
};

// Flies every hero of `from` whose tag a hero of `to` has, over the
// navigator's overlay, from its place to the other's, drawn by
// `HeroTransition`; both heroes leave empty boxes until the flight lands.
// Call it right after the navigator shows `to` (`pop`: after it went back
// to `to`; the animation then runs from 1 down to 0). Returns the number of
// flights started. UI thread.
int flyScaleHeroes(Navigator* navigator, QWidget* from, QWidget* to, bool pop = false, int durationMs = 300);

} // namespace kadenzo
