#pragma once

#include "models/play_along/session_models.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class HighwayBottomWidget;
class HighwayLeftCoverArt;
class HighwayLeftInfoColumn;
class PageScaffold;
class ScreenFactory;
class StyledLabel;

// The play-along screen's left pane: a page frame titled with the chapter
// (or "Getting Started" in the tutorial) whose close item hides the pane,
// the session's mode in a rounded box, the chapter's cover and details
// (centred when there is room, else a row), and the bottom bar with the
// playback controls. The mode follows the session model; the chapter's
// cover and details are made anew only when their arrangement changes
// (a judged hit keeps them). UI thread.
class HighwayLeftWidget : public QWidget
{
    Q_OBJECT
public:
    using Scrubber = std::function<QWidget*(const SessionModels& session, QWidget* parent)>;

    // `screens` opens the connection screen from the bottom bar (null:
    // nothing opens); `scrubber` makes the bar's song scrubber (none: no room
    // is kept for it).
    HighwayLeftWidget(const SessionModels& session, ScreenFactory* screens, Scrubber scrubber,
                      QWidget* parent = nullptr);
    ~HighwayLeftWidget() override;

    // The chapter block's size for a body `bodyHeight` high.
    static double chapterBlockSize(double bodyHeight, bool sectionPanelOpen);

    PageScaffold* scaffold() const { return m_scaffold; }
    StyledLabel* modeLabel() const { return m_modeLabel; }
    HighwayLeftCoverArt* coverArt() const { return m_cover; }
    HighwayLeftInfoColumn* infoColumn() const { return m_info; }
    // Whether the cover and the details stand in a row.
    bool isRow() const { return m_row; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void layoutBody();

    SessionModels m_session;
    PageScaffold* m_scaffold = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_modeBox = nullptr;
    StyledLabel* m_modeLabel = nullptr;
    HighwayLeftCoverArt* m_cover = nullptr;
    HighwayLeftInfoColumn* m_info = nullptr;
    HighwayBottomWidget* m_bottom = nullptr;
    bool m_row = false;
};

} // namespace kadenzo
