#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class ElidedLabel;
class StyledLabel;

// Where a row stands in its section of a settings list: the space around
// it, which corners are rounded and whether a divider follows it.
enum class SettingsButtonType
{
    top,
    center,
    bottom,
    individual,
};

struct SettingsButtonShape
{
    int spaceAbove;
    int spaceBelow;
    bool roundTop;
    bool roundBottom;
    bool divider;
};
SettingsButtonShape settingsButtonShape(SettingsButtonType type);

// The parts of a settings row.
struct SettingsButtonOptions
{
    QString title;
    std::optional<QString> subtitle;
    // A text or a switch at the end of the row; the row takes it.
    QWidget* trailing = nullptr;
    bool showsLinkIcon = false;
    bool showsDisclosure = true;
    bool isActive = true;
    std::function<void()> onPressed;
    SettingsButtonType type = SettingsButtonType::individual;
};

// One row of a settings list, 64 high with 16 of inner space on either side:
// the optional link icon, the title (medium title style), the subtitle
// (large body style, 6 after the title), a flexible gap, the trailing element
// and the disclosure arrow (16 after a trailing element; only when the row
// has an action). The fill and its 1-wide border are very light grey, or mid
// grey when the row is not active; it stays tappable either way. Without an
// action the row does not react to taps. UI thread.
class SettingsButton : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsButton(SettingsButtonOptions options, QWidget* parent = nullptr);

    const SettingsButtonOptions& options() const { return m_options; }
    ElidedLabel* titleLabel() const { return m_title; }
    // Null without a subtitle.
    ElidedLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* trailing() const { return m_options.trailing; }
    // Null unless asked for; hidden while the row has no action.
    QWidget* disclosureArrow() const { return m_arrow; }
    // The rounded box of the row within the widget (the outer space aside).
    QRect rowRect() const;

    // Replaces the action (none: the row stops reacting and hides its arrow).
    void setOnPressed(std::function<void()> onPressed);
    void setActive(bool active);

    static constexpr int kRowHeight = 64;
    static constexpr int kRadius = 20;
    static constexpr int kInset = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refreshAction();

    SettingsButtonOptions m_options;
    SettingsButtonShape m_shape;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle = nullptr;
    QWidget* m_arrow = nullptr;
    QWidget* m_arrowGap = nullptr;
    bool m_down = false;
};

// The title of a section of a settings list: left-aligned in the medium
// title style with 16 of space above. UI thread.
class SettingsSectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsSectionWidget(const QString& title, QWidget* parent = nullptr);

    StyledLabel* titleLabel() const { return m_title; }

private:
    StyledLabel* m_title;
};

} // namespace kadenzo
