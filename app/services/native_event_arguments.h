#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <optional>
#include <stdexcept>

namespace kadenzo
{

// A value of a native event that is missing or of another type than the
// event carries. Ends the handling of that one event.
class NativeEventValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Typed, checked reading of the values of one native event (the elements
// after its name). Integers arrive as 32 or 64 bits, reals as doubles.
class NativeEventArguments
{
public:
    explicit NativeEventArguments(QVariantList values) : m_values(std::move(values)) {}

    const QVariantList& values() const { return m_values; }

    int integer(int index) const;
    qint64 integer64(int index) const;
    double real(int index) const;
    // A real, or none for a null value.
    std::optional<double> optionalReal(int index) const;
    bool boolean(int index) const;
    QString text(int index) const;
    // `count` reals from `first` on.
    QVector<double> reals(int first, int count) const;

private:
    const QVariant& at(int index, const char* expected) const;

    QVariantList m_values;
};

} // namespace kadenzo
