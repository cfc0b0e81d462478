// The standard message codec: a tagged little-endian binary encoding of
// null, bool, int32, int64, double, UTF-8 string, byte list, list and map.
//
// Values are QVariants:
//   null    <-> invalid QVariant
//   bool    <-> bool
//   int32   <-> int            (also short, char, uint when it fits)
//   int64   <-> qlonglong      (also ulonglong, uint beyond int32)
//   double  <-> double         (also float)
//   string  <-> QString        (strict UTF-8 on the wire)
//   bytes   <-> QByteArray
//   list    <-> QVariantList   (also QStringList)
//   map     <-> QVariantMap    (text keys only; also QVariantHash)
#ifndef GLINTEL_STANDARD_MESSAGE_CODEC_H
#define GLINTEL_STANDARD_MESSAGE_CODEC_H

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace glintel
{

class StandardMessageCodec
{
public:
    enum Tag : quint8
    {
        kNull = 0,
        kTrue = 1,
        kFalse = 2,
        kInt32 = 3,
        kInt64 = 4,
        kFloat64 = 6,
        kString = 7,
        kUInt8List = 8,
        kList = 12,
        kMap = 13,
    };

    // Deepest nesting of lists and maps that decoding accepts.
    static constexpr int kMaxDepth = 128;

    // Encodes one value. A value of a type outside the table above is not
    // encodable: `ok` becomes false and the result is empty.
    static QByteArray encodeMessage(const QVariant& value, bool* ok = nullptr);

    // Decodes a whole message holding exactly one value. Malformed input
    // (unknown tag, truncated data, bad UTF-8, non-text map key, trailing
    // bytes, nesting too deep, empty input) gives false and an error text.
    static bool decodeMessage(const QByteArray& message, QVariant* value, QString* error = nullptr);

    // Building blocks for the method codec: append one value / read one value
    // at `*offset`, advancing it.
    static bool writeValue(QByteArray& buffer, const QVariant& value);
    static bool readValue(const QByteArray& buffer, int* offset, QVariant* value, QString* error);
};

} // namespace glintel

#endif
