#pragma once

#include "widgets/buttons/link_text.h"

namespace kadenzo
{

// The sign-up form's consent sentence: the consent text around the links to
// the terms of use and the privacy notice, in red while `hasError`. A click
// on a link asks for its page; the owner opens it. UI thread.
class CheckboxText : public LinkText
{
    Q_OBJECT
public:
    explicit CheckboxText(bool hasError = false, QWidget* parent = nullptr);

    void setHasError(bool hasError);
    bool hasError() const { return m_hasError; }

    // The spans of the two links.
    static constexpr int kTermsSpan = 1;
    static constexpr int kPrivacySpan = 3;
    // Where the pages are logged as opened from (PolicyLocation.signUp).
    static constexpr const char* kPolicyLocation = "signUp";

signals:
    void termsOfUseRequested();
    void privacyPolicyRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();

    bool m_hasError;
};

// One line of a rules list: an 8 × 8 grey dot, 12 pixels, the text
// (bodyLarge, wrapping). UI thread.
class BulletWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BulletWidget(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class StyledLabel* m_label;
};

} // namespace kadenzo
