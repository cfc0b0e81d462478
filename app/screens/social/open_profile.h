#pragma once

class QWidget;

namespace kadenzo
{

class ScreenFactory;
struct ProfileUser;

// Pushes the profile page of `user` that `screens` makes on the navigator
// holding `context` (nothing when it makes none). UI thread.
void openProfile(QWidget* context, ScreenFactory& screens, const ProfileUser& user);

} // namespace kadenzo
