#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class AnimatedImageModel;
class AnimationController;
class Clock;
class CourseModel;
class DrumKeysWidget;
class FrameTicker;
class StyledLabel;

// The drum-key panel at the foot of a course's page. Once the open course
// has a key it congratulates in gold and shows the keys, the ones earned
// since the panel first appeared playing in; before that it shows the
// locked keys with a lock and the hint. The keys counted at its first build
// are kept for its life. Rebuilds whenever the course model notifies. With
// no open chapter, or no course of the chapters' course id, it shows the
// locked panel. UI thread.
class DrumKeyBottomWidget : public QWidget
{
    Q_OBJECT
public:
    static const QColor kGold;
    static constexpr int kLookMs = 300;

    // `model` outlives the panel; the rest as DrumKeysWidget takes them.
    explicit DrumKeyBottomWidget(CourseModel* model, QWidget* parent = nullptr, Clock* clock = nullptr,
                                 FrameTicker* ticker = nullptr, AnimatedImageModel* animations = nullptr);
    ~DrumKeyBottomWidget() override;

    // The keys read at the first build (C) and now (K).
    int firstKeys() const { return m_firstKeys.value_or(0); }
    int keys() const { return m_keys; }
    DrumKeysWidget* keysWidget() const { return m_keysWidget; }
    StyledLabel* titleLabel() const { return m_title; }
    StyledLabel* bodyLabel() const { return m_body; }
    QWidget* lockImage() const { return m_lock; }
    // The border's and the surface's colours now (they change in 300 ms).
    QColor borderColour() const;
    QColor surfaceColour() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();

    CourseModel* m_model;
    Clock* m_clock;
    FrameTicker* m_ticker;
    AnimatedImageModel* m_animations;
    std::optional<int> m_firstKeys;
    int m_keys = 0;
    std::optional<bool> m_earnedLook;
    DrumKeysWidget* m_keysWidget = nullptr;
    StyledLabel* m_title = nullptr;
    StyledLabel* m_body = nullptr;
    QWidget* m_lock = nullptr;
    AnimationController* m_look;
    QColor m_borderFrom;
    QColor m_borderTo;
    QColor m_surfaceFrom;
    QColor m_surfaceTo;
};

} // namespace kadenzo
