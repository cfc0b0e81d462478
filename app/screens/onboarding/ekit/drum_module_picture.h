#pragma once

#include "models/classes/device_name.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace kadenzo
{

// The picture of a matched drum module, fitted into the widget: the
// backend's picture of the preset (through the network picture cache, with
// the token only for the API's own origin), the onboarding kit picture
// while it loads or when there is none, and the generic kit picture for no
// match, a match without both names or the user's own set-up. UI thread.
class DrumModulePicture : public QWidget
{
    Q_OBJECT
public:
    explicit DrumModulePicture(const std::optional<DeviceName>& match, QWidget* parent = nullptr);

    // The preset's picture under `apiBase`: "/electronic-drum-kits/", the
    // manufacturer and the device name, each percent-encoded as one URI
    // component; none for a match that has no picture to ask for.
    static std::optional<QUrl> pictureUrl(const QUrl& apiBase, const std::optional<DeviceName>& match);
    // The asset shown now (empty once the backend's picture is shown).
    QString shownAsset() const;
    bool showsDownloadedPicture() const { return !m_image.isNull(); }

    static const QString kGenericAsset;
    static const QString kLoadingAsset;

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QUrl> m_url;
    QImage m_image;
};

} // namespace kadenzo
