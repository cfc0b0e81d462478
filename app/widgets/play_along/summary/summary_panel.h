#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class ImageButton;

// The frame every result panel shares: a rounded box (0xFFF8F8F8; radius
// 10 when foldable, 20 when always open), a header row with the title, an
// optional info button beside it, a trailing text or view and, when
// foldable, the chevron (upright when open); below it the body, whose
// height animates over 300 ms. A press on the header of a foldable panel
// emits headerPressed(). Its accessible name is the title and the trailing
// text it paints. UI thread.
class SummaryPanel : public QWidget
{
    Q_OBJECT

public:
    SummaryPanel(const QString& title, bool foldable, QWidget* parent = nullptr);

    bool isFoldable() const { return m_foldable; }
    // Shows the info button beside the title; `pressed` gets the button.
    void setInfoAction(std::function<void(QWidget* anchor)> pressed);
    ImageButton* infoButton() const { return m_info; }
    // The percentage (or any short text) at the header's right end.
    void setTrailingText(const QString& text, const QColor& color);
    QString trailingText() const { return m_trailingText; }
    QColor trailingColor() const { return m_trailingColor; }
    // A view at the header's right end, before the chevron.
    void setTrailingWidget(QWidget* widget);
    // The chevron's turn: upright when true.
    void setChevronUp(bool up);
    bool isChevronUp() const { return m_chevronUp; }

    // The body below the header, laid out at `layoutHeight` and clipped to
    // the animated height.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }
    void setBodyLayoutHeight(int height);
    // Animates the body to `height` (at once when not animated).
    void setBodyHeight(int height, bool animated = true);
    int targetBodyHeight() const { return m_targetBodyHeight; }
    double shownBodyHeight() const { return m_shownBodyHeight; }
    QVariantAnimation* bodyAnimation() { return &m_bodyAnimation; }
    // Space left under the body.
    void setBottomGap(int gap);

    int headerHeight() const;
    QRect headerRect() const { return QRect(0, 0, width(), headerHeight()); }

signals:
    void headerPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();

    QString m_title;
    bool m_foldable;
    bool m_chevronUp = false;
    bool m_pressed = false;
    ImageButton* m_info = nullptr;
    std::function<void(QWidget*)> m_infoAction;
    QString m_trailingText;
    QColor m_trailingColor;
    QPointer<QWidget> m_trailing;
    QPointer<QWidget> m_body;
    QWidget* m_bodyClip = nullptr;
    int m_bodyLayoutHeight = 0;
    int m_targetBodyHeight = 0;
    double m_shownBodyHeight = 0;
    int m_bottomGap = 0;
    QVariantAnimation m_bodyAnimation;
};

} // namespace kadenzo
