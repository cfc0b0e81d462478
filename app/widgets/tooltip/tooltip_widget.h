#pragma once

#include "models/database/tooltip.h"
#include "utils/text/glossary_text.h"
#include "widgets/tooltip/tooltip_player_dialog.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

class Clock;
class KadenzoButton;

// A course or chapter text with its glossary terms marked (underlined, an
// orange dot after each) and tappable: a tap plays the term in the
// glossary's player card. A "[BUTTON]" marker becomes a button that opens
// the drum kit's overview; a long text given as collapsible shows its first
// lines behind a "Read More" band until it is tapped. UI thread.
class TooltipWidget : public QWidget
{
    Q_OBJECT
public:
    // Opens the drum kit's overview on the root navigator (or, without one,
    // on `context`'s) and calls `closed` once it has gone.
    using OverviewOpener = std::function<void(QWidget* context, std::function<void()> closed)>;

    // What the text reaches beyond the models.
    struct Services
    {
        // Serves the overview button (none: the button opens nothing).
        OverviewOpener kitOverview;
        // The terms' audio examples (none: no example can be had).
        TooltipPlayerDialog::Fetch getTooltip;
        // What the term players start their examples on; null: the system clock.
        Clock* clock = nullptr;
    };

    TooltipWidget(QList<Tooltip> glossary, const QString& text, bool collapsible, Services services,
                  QWidget* parent = nullptr);

    bool isCollapsible() const { return m_text.collapsible; }
    bool isCollapsed() const { return m_text.collapsible && m_collapsed; }
    const GlossaryText& segments() const { return m_text; }
    // The glossary entry of a term segment.
    const Tooltip& entry(int index) const { return m_glossary[index]; }

    // What a tap on the term segment at `segment` does.
    void tapTerm(int segment);
    // What a tap on the "[BUTTON]" button does.
    void tapOverviewButton();

    static constexpr int kCollapsedHeight = 147;
    static constexpr int kBandHeight = 148;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();
    void stopSample();

    QList<Tooltip> m_glossary;
    Services m_services;
    GlossaryText m_text;
    bool m_collapsed = true;
    QWidget* m_content = nullptr;
    QWidget* m_band = nullptr;
};

} // namespace kadenzo
