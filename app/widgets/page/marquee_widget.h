#pragma once

#include <QWidget>

#include <memory>

class QScrollArea;
class QVariantAnimation;

namespace kadenzo
{

class Clock;
class ClockTimer;

// One line of text too long for its place (course and chapter titles),
// scrolled slowly to its end and back, over and over: 800 ms still, 5 s to
// the end (ease), 800 ms still, 5 s back (ease-out). A text that fits never
// moves. UI thread.
class MarqueeWidget : public QWidget
{
    Q_OBJECT
public:
    // Takes `text` (the text view to scroll).
    explicit MarqueeWidget(QWidget* text, QWidget* parent = nullptr);
    ~MarqueeWidget() override;

    // The clock of the pauses (tests step it); set before showing.
    void setClock(Clock* clock);
    int offset() const;
    int maximumOffset() const;
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;

    static constexpr int kPauseMs = 800;
    static constexpr int kScrollMs = 5000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void waitThen(bool toEnd);
    void scroll(bool toEnd);

    QScrollArea* m_area;
    QVariantAnimation* m_animation;
    Clock* m_clock = nullptr;
    std::unique_ptr<ClockTimer> m_pause;
    bool m_started = false;
};

} // namespace kadenzo
