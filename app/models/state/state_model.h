#pragma once

#include <QObject>

namespace kadenzo
{

// A state model: views and other models listen to `changed()`.
class StateModel : public QObject
{
    Q_OBJECT
public:
    explicit StateModel(QObject* parent = nullptr);
    ~StateModel() override;

    void notifyListeners() { emit changed(); }

signals:
    void changed();
};

} // namespace kadenzo
