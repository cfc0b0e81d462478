#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
class PressableText;

// The buttons of a guide screen's bottom block; fixed when built.
struct OnboardingBottomOptions
{
    std::function<void()> primaryAction;
    std::function<void()> textAction; // unset: the text does nothing
    QString primaryTitle;
    std::optional<QString> textTitle; // unset: an empty text
    bool primaryEnabled = true;
    bool pinned = false;     // centred at the bottom, 20 from the sides
    bool blackStyle = false; // the black primary style
};

// The bottom block of a guide screen: the regular primary button, a gap of
// 10, the text button in the small title style and a bottom gap (36 in a
// window wider than 375, else 18). UI thread.
class OnboardingBottomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingBottomWidget(OnboardingBottomOptions options, QWidget* parent = nullptr);

    KadenzoButton* primaryButton() const { return m_primary; }
    PressableText* textButton() const { return m_text; }
    bool pinned() const { return m_pinned; }

    // A layer that holds `block` at its bottom with 20 at the sides when pinned.
    static QWidget* pinnedLayer(OnboardingBottomWidget* block, QWidget* above = nullptr);

private:
    KadenzoButton* m_primary;
    PressableText* m_text;
    bool m_pinned;
};

} // namespace kadenzo
