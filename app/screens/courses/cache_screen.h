#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class CacheModel;
class ElidedLabel;
class ModelRegistry;
class SettingsButton;

// "Stored Songs": how much the downloaded songs, samples and pictures take,
// and the button that deletes them after a confirmation. Asks for a new
// measurement when it opens; follows the app's CacheModel. UI thread.
class CacheScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CacheScreen(ModelRegistry& models, QWidget* parent = nullptr);

    ElidedLabel* sizeLabel() const { return m_size; }
    SettingsButton* clearButton() const { return m_clear; }

private:
    void refresh();
    void showClearCacheDialog();

    QPointer<CacheModel> m_model;
    ElidedLabel* m_size;
    SettingsButton* m_clear;
};

} // namespace kadenzo
