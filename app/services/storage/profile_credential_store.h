#pragma once

#include "services/storage/credential_store.h"

#include <QString>

#include <memory>

namespace kadenzo
{

// The secrets of one profile of the app (one data folder). Every profile of
// a desktop user shares the system keychain; each keeps its entries there
// under names of its own, so that a profile never reads, sends or removes
// what another profile stored. The profile is known by a random id kept in
// its data folder. Same thread as the shared store.
class ProfileCredentialStore : public CredentialStore
{
public:
    // The file in a profile's data folder that holds its id.
    static inline const QString kProfileIdFile = QStringLiteral("profile-id");

    ProfileCredentialStore(std::unique_ptr<CredentialStore> shared, QString profileId);

    // The id of the profile whose data folder is `folder`; made (and kept in
    // the folder) when the folder has none. `made` tells whether this call
    // made it. When the folder cannot keep a file, the id is derived from
    // the folder's path, so it stays the same from one run to the next.
    static QString profileIdOf(const QString& folder, bool* made = nullptr);
    // The keychain's name of this profile's entry `key`.
    static QString scopedKey(const QString& key, const QString& profileId);

    const QString& profileId() const { return m_profileId; }

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

    // Takes over the entry `key` that an earlier version of the app stored
    // for every profile alike, unless this profile has an entry of its own:
    // the entry moves to this profile's name and leaves the shared one. Only
    // for a profile that was signed in before it had an id (the caller
    // checks). `done(false)` when the entry was there but could not move.
    void adoptUnscoped(const QString& key, DoneCallback done);

private:
    std::unique_ptr<CredentialStore> m_shared;
    QString m_profileId;
};

} // namespace kadenzo
