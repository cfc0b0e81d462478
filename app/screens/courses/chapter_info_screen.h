#pragma once

#include "models/database/chapter.h"
#include "models/database/tooltip.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kadenzo
{

class StyledLabel;

// "Chapter N": a chapter's album art, song, artist, tempo and time
// signatures over a white sheet with what the learner will learn, the
// chapter text's glossary terms tappable. The sheet reaches at least to the
// foot of the screen, and a white area behind the list keeps the foot white
// while the list is scrolled. UI thread.
class ChapterInfoScreen : public QWidget
{
    Q_OBJECT
public:
    // `context` is the opener's (kept, not used); `glossary` serves the
    // text's terms and drum-kit button.
    ChapterInfoScreen(Chapter chapter, int index, QWidget* context, QList<Tooltip> tooltips,
                      TooltipWidget::Services glossary, QWidget* parent = nullptr);

    QString title() const;
    StyledLabel* tempoLabel() const { return m_tempo; }
    StyledLabel* timeSignaturesLabel() const { return m_timeSignatures; }
    QWidget* sheet() const { return m_sheet; }
    TooltipWidget* tooltipWidget() const { return m_tooltip; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* backdrop() const { return m_backdrop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBackdrop();

    Chapter m_chapter;
    int m_index;
    QPointer<QWidget> m_context;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_backdrop = nullptr;
    QWidget* m_sheet = nullptr;
    StyledLabel* m_tempo = nullptr;
    StyledLabel* m_timeSignatures = nullptr;
    TooltipWidget* m_tooltip = nullptr;
};

} // namespace kadenzo
