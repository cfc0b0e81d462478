#pragma once

#include <QWidget>

#include <optional>

namespace kadenzo
{

class ElidedLabel;

// The rounded row of the profile and settings lists: 64 high on a light card
// (radius 20); from the start the title (when given) in the medium title
// style, then the trailing element (when given) taking the remaining width,
// aligned to the end, and the disclosure arrow after it when asked for, or
// alone at the end without a trailing element. The row has no tap action:
// its users wrap it in a button or a TapArea. UI thread.
class ProfileWidget : public QWidget
{
    Q_OBJECT
public:
    // The row takes `trailing`.
    ProfileWidget(const std::optional<QString>& title, QWidget* trailing, bool showArrow,
                  QWidget* parent = nullptr);

    // Null without a title.
    ElidedLabel* titleLabel() const { return m_title; }
    QWidget* trailing() const { return m_trailing; }
    bool showsArrow() const { return m_arrow != nullptr; }
    QWidget* arrow() const { return m_arrow; }

    static constexpr int kHeight = 64;
    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text value stands on the title's baseline: centred in their boxes,
    // texts of two sizes sit at different heights.
    void alignBaselines();

    ElidedLabel* m_title = nullptr;
    QWidget* m_trailing;
    QWidget* m_arrow = nullptr;
};

} // namespace kadenzo
