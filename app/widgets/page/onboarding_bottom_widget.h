#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
class PressableText;

// The buttons of a bottom block when it is built.
struct OnboardingBottomOptions
{
    std::function<void()> primaryAction;
    std::function<void()> textAction; // unset: the text does nothing
    QString primaryTitle;
    std::optional<QString> textTitle; // unset: an empty text
    bool primaryEnabled = true;
    bool pinned = false;     // centred at the bottom, 20 from the sides
    bool blackStyle = false; // the black primary style
    // Room above and below the text button's line, part of where it can be
    // pressed (the dialogs' block has 4).
    int textMargin = 0;
};

// The bottom block of the guide's and set-up screens and of the survey and
// review dialogs: the regular primary button, a gap of 10, the text button
// in the small title style and a bottom gap (36 in a window wider than 375,
// else 18). The guide's screens fix their buttons when built; the dialogs
// set them again on every page. UI thread.
class OnboardingBottomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingBottomWidget(OnboardingBottomOptions options = {}, QWidget* parent = nullptr);

    // Replaces the primary button's title, enabled state and action.
    void setPrimary(const QString& title, bool enabled, std::function<void()> action);
    // Replaces the text button's title and action (none: the text does nothing).
    void setText(const QString& title, std::function<void()> action);

    KadenzoButton* primaryButton() const { return m_primary; }
    PressableText* textButton() const { return m_text; }
    bool pinned() const { return m_pinned; }

    // A layer that holds `block` at its bottom with 20 at the sides when pinned.
    static QWidget* pinnedLayer(OnboardingBottomWidget* block, QWidget* above = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBottomGap();

    KadenzoButton* m_primary;
    PressableText* m_text;
    QWidget* m_bottomGap;
    std::function<void()> m_primaryAction;
    std::function<void()> m_textAction;
    bool m_pinned;
};

} // namespace kadenzo
