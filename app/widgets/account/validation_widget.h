#pragma once

#include "models/enums/form_validation_state.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class ImageButton;
class LinkText;

// The look of a banner.
enum class ValidationState
{
    error,
    success,
};

// The banner at the top of an account form: a status image, the state's
// user text and a close button, red for an error and green for a success.
// Setting a state on a hidden banner grows and fades it in over 300 ms;
// clearing it shrinks and fades it out. For `emailNotVerified` the text
// carries a "here" link. UI thread.
class ValidationWidget : public QWidget
{
    Q_OBJECT
public:
    ValidationWidget(ValidationState kind, std::function<void()> onClose,
                     std::function<void()> onVerifyLink = {}, QWidget* parent = nullptr);

    void setState(std::optional<FormValidationState> state);
    const std::optional<FormValidationState>& state() const { return m_state; }
    ValidationState kind() const { return m_kind; }

    // The shown part of the banner, 0 (hidden) to 1 (shown).
    double shownValue() const { return m_value; }
    LinkText* message() const { return m_message; }
    ImageButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateAnimation();
    void rebuildMessage();
    int fullHeight() const;
    void relayout();

    ValidationState m_kind;
    std::function<void()> m_onClose;
    std::function<void()> m_onVerifyLink;
    std::optional<FormValidationState> m_state;
    QWidget* m_content;
    QWidget* m_icon;
    LinkText* m_message;
    ImageButton* m_close;
    QVariantAnimation* m_animation;
    double m_value = 0.0;
    bool m_forward = false;
};

} // namespace kadenzo
