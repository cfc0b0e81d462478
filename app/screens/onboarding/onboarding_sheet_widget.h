#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kadenzo
{

// What a guide screen puts on its sheet; every option is fixed when built.
// The sheet takes the views.
struct OnboardingSheetOptions
{
    QWidget* header = nullptr;  // the picture area, 454 high
    QWidget* body = nullptr;    // the content card below the header
    QWidget* overlay = nullptr; // a layer over the whole card
    bool reverse = false;       // the sheet scrolls from the bottom
    bool tallBody = false;      // the body is at least 450 high
    bool overlaySafeArea = false;
    bool scrollToEndOnStart = false;
    bool narrow = false; // at most 450 wide instead of 750
};

// The frame of every screen of the first-run guide: the tiled background
// picture with a band across its middle and, centred, a rounded card (at
// most 750 × 830) holding the header, a scrolling area whose body card
// (rounded top, at most 376 wide) fills the bottom of the card and scrolls
// up over the header when taller, and the overlay. UI thread.
class OnboardingSheetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingSheetWidget(OnboardingSheetOptions options, QWidget* parent = nullptr);

    static constexpr int kHeaderHeight = 454;
    static constexpr int kCornerRadius = 24;
    // The body's least height: 450 when tall, 320 in a window at most 375
    // wide, else 376.
    static int bodyMinimum(bool tallBody, int windowWidth);
    // The card in a space of `size`: centred, at most 750 (450) × 830.
    static QRect cardRect(QSize size, bool narrow);

    QWidget* card() const { return m_card; }
    QWidget* header() const { return m_options.header; }
    QWidget* body() const { return m_options.body; }
    QWidget* overlay() const { return m_options.overlay; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
    void maskOverlay();
    void maskHeader();

    OnboardingSheetOptions m_options;
    QWidget* m_card;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QWidget* m_spacer;
    QWidget* m_bodyCard;
    bool m_scrolledOnStart = false;
};

} // namespace kadenzo
