#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// Explains tension rods or drum heads in a white card under the counter
// the user tapped: an arrow points up at the counter's middle, and the card
// starts 18 below the counter, 16 from both edges of a column 375 wide at
// the left. "OK" closes it. Covers the whole window, insets included.
// UI thread.
class AchievementTutorialDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 375;
    static constexpr int kMargin = 16;
    static constexpr int kArrowGap = 18;
    static constexpr int kArrowHalf = 12;
    static constexpr double kRadius = 20.0;

    // `anchor` is the tapped counter; its box is read where the dialog is shown.
    AchievementTutorialDialog(bool isTensionRods, QWidget* anchor, QWidget* parent = nullptr);
    ~AchievementTutorialDialog() override;

    // Opens the card above everything (on the application's navigator, else
    // the one holding `anchor`); `closed` runs once "OK" has closed it.
    static bool show(bool isTensionRods, QWidget* anchor, std::function<void()> closed = {});

    bool isTensionRods() const { return m_isTensionRods; }
    // The counter's box in the dialog's frame (empty when it has gone).
    QRect anchorRect() const;
    QRectF arrowRect() const;
    QRect cardRect() const;
    StyledLabel* titleLabel() const { return m_title; }
    StyledLabel* bodyLabel() const { return m_body; }
    KadenzoButton* okButton() const { return m_ok; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
    void close();

    bool m_isTensionRods;
    QPointer<QWidget> m_anchor;
    StyledLabel* m_title;
    StyledLabel* m_body;
    KadenzoButton* m_ok;
};

} // namespace kadenzo
