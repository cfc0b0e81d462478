#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class Navigator;
class StyledLabel;

// A short explanation that points at one control: a white card (upper
// corners rounded 20, padding 32) with the title and a Next or Done button
// in a row and the text under it, an orange band 8 high under the card, and
// an arrow towards the explained control above (`up`) or below (`down`) the
// card. It fills the popover's box; the card spans the box less 16 on each
// side. UI thread only.
class TutorialDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Direction
    {
        up,
        down,
    };

    static constexpr int kMargin = 16;
    static constexpr int kPadding = 32;
    static constexpr int kBandHeight = 8;
    static constexpr int kFreeBelow = 68;
    static constexpr int kCardTopUp = 42;       // below the top margin, pointing up
    static constexpr int kArrowTopUp = 40;      // from the box's top
    static constexpr int kArrowBottomDown = 50; // from the box's bottom
    static constexpr QSize kArrowSize{24, 21};
    static inline const QString kArrowAsset = QStringLiteral("assets/images/courses/arrow-up.png");

    // `buttonText` is the localised "Done" (last) or "Next"; `arrowX` the
    // arrow's left edge from the box's left edge.
    TutorialDialog(const QString& title, const QString& body, const QString& buttonText, double arrowX,
                   Direction direction, QWidget* parent = nullptr);

    // The card's place in the box (the band not included).
    QRect cardRect() const;
    QRectF arrowRect() const;
    KadenzoButton* button() const { return m_button; }
    // Runs when the button is pressed.
    void setOnDone(std::function<void()> onDone) { m_onDone = std::move(onDone); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int cardHeight() const;
    void placeContent();

    QWidget* m_titleRow;
    StyledLabel* m_title;
    StyledLabel* m_body;
    KadenzoButton* m_button;
    double m_arrowX;
    Direction m_direction;
    std::function<void()> m_onDone;
};

// Shows `dialog` over everything in `navigator` as a modal popover filling
// `box` (the navigator's coordinates) on a dimmed background. It closes on
// its button, a tap outside the card, or Escape; `closed` runs then. False
// when there is no navigator (the dialog is deleted).
bool showTutorialPopover(Navigator* navigator, TutorialDialog* dialog, const QRect& box,
                         std::function<void()> closed = {});

} // namespace kadenzo
