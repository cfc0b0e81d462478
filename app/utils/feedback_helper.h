#pragma once

namespace kadenzo
{

// Opens the maker's pages in the user's browser, in the app's language.
// Whether the browser managed to open them is not checked. UI thread.
namespace FeedbackHelper
{
// Logs "supportEmailTapped", then opens the contact page.
void sendGenericSupportEmail();
// Logs "feedbackTapped", then opens the account website's login page.
void openWebsite();
// The page on connecting drums; logs nothing.
void openSetupPage();
} // namespace FeedbackHelper

} // namespace kadenzo
