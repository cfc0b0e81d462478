#pragma once

#include <QFuture>
#include <QUrl>

#include <optional>

namespace kadenzo
{

// Opens the maker's pages in the user's browser, in the app's language.
// When no browser opens one, the address is shown in a dialog over the
// window so that it can be copied. UI thread.
namespace FeedbackHelper
{
// Logs "supportEmailTapped", then opens the contact page.
void sendGenericSupportEmail();
// Logs "feedbackTapped", then opens the account website's login page.
void openWebsite();
// The page on connecting drums; logs nothing.
void openSetupPage();
// Opens `address` in the browser, else shows it; true when a browser took it.
bool openOrShowAddress(const QUrl& address);
// The review prompt's store page: opens the review page in the browser and
// answers nothing, or answers its address when no browser took it.
QFuture<std::optional<QUrl>> openReviewPage();
} // namespace FeedbackHelper

} // namespace kadenzo
