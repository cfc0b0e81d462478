#pragma once

#include <QString>

#include <initializer_list>
#include <optional>

class QTemporaryDir;

namespace kadenzo
{
class KeychainCredentialStore;
}

namespace kadenzo::test
{

// What the tests of tokens in the Secret Service share (the runner's
// private D-Bus session; each call waits up to 20 s for the service).

// Points the app's XDG folders into `dir`: everything the app writes lands
// in the test's folder.
void moveXdgFoldersInto(const QTemporaryDir& dir);
// The token entry of `store` (nullopt when there is none).
std::optional<QString> readTokenEntry(KeychainCredentialStore& store);
void removeTokenEntry(KeychainCredentialStore& store);
// Expects that `folder` holds at least one file, and that no file below it
// holds any of `secrets`.
void expectNoFileHolds(const QString& folder, std::initializer_list<const char*> secrets);

} // namespace kadenzo::test
