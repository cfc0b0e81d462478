#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class GuidedPracticeModel;
class PlayAlongModel;

// The kind of loop guided practice has just passed.
enum class CongratsType
{
    groove,
    fill,
    finalSong,
};

// The guided-practice congratulations over the session's screen after a
// passed loop: a dimmed backdrop fading in and, scaling in with a spring,
// a title and text for the kind of loop (one of ten variants, drawn once),
// a checkmark and the loop counter. It lets every click through. The
// session driver decides when it comes and goes. `clock` times the 500 ms
// entrance (none: the system's); `variantSource` draws the variant from
// 1 to 10 (none: uniformly at random). The models outlive it. UI thread.
class CongratsOverlay : public QWidget
{
    Q_OBJECT
public:
    using VariantSource = std::function<int()>;

    CongratsOverlay(GuidedPracticeModel* guided, PlayAlongModel* playAlong, QWidget* parent = nullptr,
                    Clock* clock = nullptr, VariantSource variantSource = {});
    ~CongratsOverlay() override;

    int variant() const { return m_variant; }
    // The kind as the guided-practice model tells it now; none when its
    // loops tell nothing.
    std::optional<CongratsType> congratsType() const;
    // The texts shown, the title in capitals ("SOLID GROOVE!").
    QString title() const;
    QString body() const;
    // "3/5": the loop's place, from 1, and the loop count.
    QString counterText() const;

    // The text keys of a kind and variant: a fill's variant 10 is its 9;
    // without a kind, variant 10 of the final song.
    static QString titleKey(std::optional<CongratsType> type, int variant);
    static QString bodyKey(std::optional<CongratsType> type, int variant);

    // The entrance now: the backdrop's fade and the column's scale.
    double fade() const;
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QString key(std::optional<CongratsType> type, int variant, const QString& part);

    GuidedPracticeModel* m_guided;
    PlayAlongModel* m_playAlong;
    int m_variant;
    ClockAnimation* m_entrance;
};

} // namespace kadenzo
