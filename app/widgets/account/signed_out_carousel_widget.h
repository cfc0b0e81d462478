#pragma once

#include <QWidget>

#include <array>

class QVariantAnimation;

namespace kadenzo
{

// The carousel's pages, in order.
enum class SignedOutCarouselType
{
    drumKits,
    sync,
    handedness,
};

namespace SignedOutCarouselTypeExtension
{
QString title(SignedOutCarouselType type);
QString description(SignedOutCarouselType type);
QString image(SignedOutCarouselType type);
} // namespace SignedOutCarouselTypeExtension

// The page indicator: five 8-unit slots (white dot, gap, dot, gap, dot) and
// a grey dot whose left edge stands at the page position times 16. UI thread.
class CarouselPageIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselPageIndicator(QWidget* parent = nullptr);
    void setPage(double page);
    // The grey dot's rectangle.
    QRectF currentDot() const;
    QSize sizeHint() const override { return {40, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_page = 0.0;
};

// Three pages of what an account offers, swiped (or dragged with the
// mouse) one at a time, with the page indicator below. A page with less
// than 240 units of height shows nothing. UI thread.
class SignedOutCarouselWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SignedOutCarouselWidget(QWidget* parent = nullptr);

    // The page position: 0 on the first page, fractional mid-swipe.
    double page() const { return m_page; }
    void setPage(double page);
    // Slides to a whole page.
    void animateToPage(int page);
    QWidget* pageView(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    CarouselPageIndicator* indicator() const { return m_indicator; }

    static constexpr int kMinimumPageHeight = 240;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    int pagerHeight() const;

    std::array<QWidget*, 3> m_pages{};
    QWidget* m_strip;
    CarouselPageIndicator* m_indicator;
    QVariantAnimation* m_slide;
    double m_page = 0.0;
    double m_dragStartPage = 0.0;
    double m_dragStartX = 0.0;
    bool m_dragging = false;
};

} // namespace kadenzo
