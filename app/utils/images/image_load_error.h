#pragma once

#include <QException>
#include <QString>

#include <utility>

namespace kadenzo
{

// An asset that is missing or whose bytes do not decode.
class ImageLoadError : public QException
{
public:
    explicit ImageLoadError(QString key) : m_key(std::move(key)) {}
    const QString& key() const { return m_key; }
    void raise() const override { throw *this; }
    ImageLoadError* clone() const override { return new ImageLoadError(*this); }

private:
    QString m_key;
};

} // namespace kadenzo
