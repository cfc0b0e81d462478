#pragma once

#include "models/enums/play_along/play_along_mode.h"
#include "models/play_along/session_models.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class TopScrubberWidget;

// The column over the top of the play-along area: the grade bar (the
// performance's grade against the pass mark, or the tutorial's grade) and
// the live score below it; practice shows only the score. 521 wide in
// practice, 616 otherwise. It fades out over 300 ms once a performance has
// finished and follows every change of the session. UI thread.
class PlayAlongScoreOverlay : public QWidget
{
    Q_OBJECT
public:
    // Makes the live score for a session (none: the column holds only the bar).
    using ScoringFactory = std::function<QWidget*(const SessionModels& session, QWidget* parent)>;

    PlayAlongScoreOverlay(const SessionModels& session, Clock& clock, const ScoringFactory& scoring,
                          QWidget* parent = nullptr);
    ~PlayAlongScoreOverlay() override;

    static int widthFor(PlayAlongMode mode);
    static constexpr int kPracticeWidth = 521;
    static constexpr int kWidth = 616;
    static constexpr int kFadeMs = 300;
    static constexpr double kPassGrade = 0.8;

    TopScrubberWidget* gradeBar() const { return m_gradeBar; }
    QWidget* scoring() const { return m_scoring; }
    double opacity() const { return m_opacityValue; }
    // The light or dark look of the grade bar and the live score. The
    // first call sets it; later changes of the score's text blend over
    // 300 ms.
    void setDarkAppearance(bool dark);

    QSize sizeHint() const override;

private:
    void sessionChanged();
    void transportChanged();
    double gradeProgress() const;
    void place();
    void setOpacity(double opacity);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SessionModels m_session;
    TopScrubberWidget* m_gradeBar = nullptr;
    QWidget* m_scoring = nullptr;
    double m_opacityValue = 1.0;
    bool m_appearanceSet = false;
    std::unique_ptr<ClockAnimation> m_fade;
};

} // namespace kadenzo
