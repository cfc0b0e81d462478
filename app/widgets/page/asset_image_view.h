#pragma once

#include <QWidget>

namespace kadenzo
{

// An asset image drawn at a fixed logical size, from the density folder of
// the screen it is on. UI thread.
class AssetImageView : public QWidget
{
    Q_OBJECT
public:
    AssetImageView(const QString& assetPath, QSize size, QWidget* parent = nullptr);

    QString assetPath() const { return m_assetPath; }
    void setAssetPath(const QString& assetPath);
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_assetPath;
    QSize m_size;
};

} // namespace kadenzo
