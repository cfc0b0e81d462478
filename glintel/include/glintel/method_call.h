// One method call on a method channel: a method name and one argument value.
#ifndef GLINTEL_METHOD_CALL_H
#define GLINTEL_METHOD_CALL_H

#include <QString>
#include <QVariant>

namespace glintel
{

struct MethodCall
{
    QString method;
    QVariant arguments;

    // The argument map's entry `key`, or an invalid QVariant when the
    // arguments are not a map or lack the key.
    QVariant argument(const QString& key) const
    {
        return arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap().value(key) : QVariant();
    }
};

} // namespace glintel

#endif
