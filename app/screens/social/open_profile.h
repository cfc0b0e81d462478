#pragma once

class QWidget;

namespace kadenzo
{

struct ProfileUser;

// Pushes the profile page of `user` on the navigator holding `context`; a
// named stand-in page while the program has no profile page. UI thread.
void openProfile(QWidget* context, const ProfileUser& user);

} // namespace kadenzo
