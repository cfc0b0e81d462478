#pragma once

#include "models/enums/form_validation_state.h"
#include "models/enums/verify_account_type.h"

#include <QFuture>
#include <QLineEdit>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
struct AccountServices;
class LinkText;
class ValidationWidget;
class VerifyCodeWidget;

// The text of an empty code box: one zero width space, so that a backspace
// in it still changes the text.
inline constexpr QChar kEmptyCodeBox = QChar(0x200B);
inline constexpr int kCodeLength = 6;

// One digit box of the code: a white rounded box with a borderless centred
// field that takes digits only. A change reports what the user entered
// (several digits when pasted, nothing for a deletion) and moves the focus
// to the next or the previous box. UI thread.
class VerifyCodeTextField : public QWidget
{
    Q_OBJECT
public:
    VerifyCodeTextField(int position, std::function<void(int position, const QString& text)> onChanged,
                        QWidget* parent = nullptr);

    int position() const { return m_position; }
    // The box's text (a digit or kEmptyCodeBox); the cursor goes after it.
    void setBoxText(const QString& text);
    QString boxText() const { return m_text; }
    QLineEdit* lineEdit() const { return m_edit; }
    // The next and previous boxes (null at the ends).
    void setNeighbours(VerifyCodeTextField* previous, VerifyCodeTextField* next);

    QSize sizeHint() const override { return {40, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);

    int m_position;
    std::function<void(int, const QString&)> m_onChanged;
    QLineEdit* m_edit;
    QString m_text;
    VerifyCodeTextField* m_previous = nullptr;
    VerifyCodeTextField* m_next = nullptr;
};

// The six boxes; reports the joined code (always six characters) after
// every change. UI thread.
class VerifyCodeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VerifyCodeWidget(std::function<void(const QString& code)> onCode, QWidget* parent = nullptr);

    // Puts `text` into the boxes from `position` on (characters past the
    // sixth box are dropped); an empty text empties the box. Reports the code.
    void verifyCodeUpdated(int position, const QString& text);
    QString code() const;
    VerifyCodeTextField* box(int position) const { return m_boxes.value(position); }

private:
    std::function<void(const QString&)> m_onCode;
    QMap<int, QString> m_texts;
    QMap<int, VerifyCodeTextField*> m_boxes;
};

// The six-digit code form of every two-step account operation: the
// instruction, the error and success banners, the boxes, "Verify" and
// "Resend Code". Six digits verify at once. A verification and a resend may
// run together, each at most once. A code the server accepted stays
// accepted: when only the success action failed, the next "Verify" runs
// just the success action again. UI thread.
class VerifyAccountWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString vid;
        VerifyAccountType type = VerifyAccountType::verifyEmail;
        // Run after the server accepted the code; the form waits for it.
        std::function<QFuture<void>()> onSuccess;
        // A deletion's reason and explanation.
        std::optional<QString> reason;
        std::optional<QString> explanation;
    };

    VerifyAccountWidget(const AccountServices& account, Options options, QWidget* parent = nullptr);

    void verify();
    void resendCode();

    bool isVerifying() const { return m_verifying; }
    bool isResending() const { return m_resending; }
    const std::optional<FormValidationState>& errorState() const { return m_error; }
    const std::optional<FormValidationState>& successState() const { return m_success; }
    QString code() const { return m_code; }
    VerifyCodeWidget* codeWidget() const { return m_boxes; }
    KadenzoButton* verifyButton() const { return m_verifyButton; }
    KadenzoButton* resendButton() const { return m_resendButton; }
    ValidationWidget* errorBanner() const { return m_errorBanner; }
    ValidationWidget* successBanner() const { return m_successBanner; }
    LinkText* instruction() const { return m_instruction; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void codeChanged(const QString& code);
    void runSuccessAction();
    void setError(std::optional<FormValidationState> state);
    void setSuccess(std::optional<FormValidationState> state);
    void refresh();

    const AccountServices& m_account;
    Options m_options;
    bool m_verifying = false;
    bool m_resending = false;
    bool m_codeAccepted = false;
    bool m_focusedOnce = false;
    std::optional<FormValidationState> m_error;
    std::optional<FormValidationState> m_success;
    QString m_code;
    LinkText* m_instruction;
    ValidationWidget* m_errorBanner;
    ValidationWidget* m_successBanner;
    QWidget* m_bannerGap;
    VerifyCodeWidget* m_boxes;
    KadenzoButton* m_verifyButton;
    KadenzoButton* m_resendButton;
};

} // namespace kadenzo
