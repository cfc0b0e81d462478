#pragma once

#include "models/enums/form_validation_state.h"
#include "services/async_helpers.h"
#include "widgets/account/account_services.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <QFuture>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace kadenzo
{

class KadenzoButton;
class SecurityApiService;
class ValidationWidget;

// What an account form's step shares: its error banner, its main button
// (with the spinner while a request runs), its fields checked together,
// and one request at a time whose failure shows in the banner. The fields
// validate while typing once the first send was tried. Lives on the UI
// thread with its page, which owns the banner, the button and the request.
class AccountFormRequest
{
public:
    // `security` sends the form (null: it cannot be sent).
    AccountFormRequest(QWidget* page, SecurityApiService* security, const QString& buttonText,
                       const QString& bannerName, const QString& buttonName);

    ValidationWidget* banner() const { return m_banner; }
    KadenzoButton* button() const { return m_button; }
    // Each field is validated with the others, and while typing after the first send.
    void addFields(const std::vector<KadenzoTextField*>& fields);

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    void setState(std::optional<FormValidationState> state);

    // A send was tried: the fields validate while typing from now on.
    void startValidating() { m_autoValidate = true; }
    // The service to send with once the fields are valid and no request
    // runs; null otherwise (without a service the banner says so).
    SecurityApiService* readyToSend();

    // Runs `request` with the spinner; its success clears the banner and
    // calls `done` with the result, its failure shows in the banner.
    template <typename T, typename Done> void send(QFuture<T> request, Done done)
    {
        setLoading(true);
        whenFinished(
            m_page, std::move(request),
            [this, done](auto&&... result)
            {
                setLoading(false);
                setState(std::nullopt);
                done(std::forward<decltype(result)>(result)...);
            },
            [this](std::exception_ptr error)
            {
                setLoading(false);
                setState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
            });
    }

private:
    void setLoading(bool loading);

    QWidget* m_page;
    SecurityApiService* m_security;
    ValidationWidget* m_banner;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo
