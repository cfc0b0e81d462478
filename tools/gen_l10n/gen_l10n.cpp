// Generates the app module's text tables from the ARB catalogues in app/l10n.
//
//   kadenzo_gen_l10n <catalogue folder> <output folder>
//
// Reads app_en.arb (the template, which alone carries the "@key" metadata)
// and app_de/es/ja/pt.arb, and writes app_localizations.h (the abstract
// table), app_localizations.cpp (the lookup) and app_localizations_<code>.cpp
// (one table per language). Any fault in the catalogues fails the build with
// one line per fault: a key missing or extra in a language, a message whose
// placeholders differ from the template's, an unknown placeholder type, a
// text that is not a string. A key that is a C++ keyword ("and") becomes
// and_(). Files whose content is unchanged are not
// rewritten, so a catalogue edit rebuilds only what it has to.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <map>
#include <vector>

namespace
{

const QStringList kLanguages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
                                QStringLiteral("ja"), QStringLiteral("pt")};
const QString kTemplateLanguage = QStringLiteral("en");

struct Placeholder
{
    QString name;
    bool isInt = false;
};

struct Key
{
    QString name;
    std::vector<Placeholder> placeholders; // empty for a plain text
};

struct Catalogue
{
    QByteArray raw;
    QJsonObject object;
};

QStringList g_faults;

// Keys and placeholder names that are C++ keywords (such as "and"), or the
// name of a message's own result variable, get a trailing underscore in the
// generated code: and_().
QString identifier(const QString& name)
{
    static const QSet<QString> keywords = {
        QStringLiteral("alignas"),      QStringLiteral("alignof"),   QStringLiteral("and"),
        QStringLiteral("and_eq"),       QStringLiteral("asm"),       QStringLiteral("auto"),
        QStringLiteral("bitand"),       QStringLiteral("bitor"),     QStringLiteral("bool"),
        QStringLiteral("break"),        QStringLiteral("case"),      QStringLiteral("catch"),
        QStringLiteral("char"),         QStringLiteral("class"),     QStringLiteral("compl"),
        QStringLiteral("const"),        QStringLiteral("constexpr"), QStringLiteral("const_cast"),
        QStringLiteral("continue"),     QStringLiteral("decltype"),  QStringLiteral("default"),
        QStringLiteral("delete"),       QStringLiteral("do"),        QStringLiteral("double"),
        QStringLiteral("dynamic_cast"), QStringLiteral("else"),      QStringLiteral("enum"),
        QStringLiteral("explicit"),     QStringLiteral("export"),    QStringLiteral("extern"),
        QStringLiteral("false"),        QStringLiteral("float"),     QStringLiteral("for"),
        QStringLiteral("friend"),       QStringLiteral("goto"),      QStringLiteral("if"),
        QStringLiteral("inline"),       QStringLiteral("int"),       QStringLiteral("long"),
        QStringLiteral("mutable"),      QStringLiteral("namespace"), QStringLiteral("new"),
        QStringLiteral("noexcept"),     QStringLiteral("not"),       QStringLiteral("not_eq"),
        QStringLiteral("nullptr"),      QStringLiteral("operator"),  QStringLiteral("or"),
        QStringLiteral("or_eq"),        QStringLiteral("private"),   QStringLiteral("protected"),
        QStringLiteral("public"),       QStringLiteral("register"),  QStringLiteral("reinterpret_cast"),
        QStringLiteral("return"),       QStringLiteral("short"),     QStringLiteral("signed"),
        QStringLiteral("sizeof"),       QStringLiteral("static"),    QStringLiteral("static_assert"),
        QStringLiteral("static_cast"),  QStringLiteral("struct"),    QStringLiteral("switch"),
        QStringLiteral("template"),     QStringLiteral("this"),      QStringLiteral("thread_local"),
        QStringLiteral("throw"),        QStringLiteral("true"),      QStringLiteral("try"),
        QStringLiteral("typedef"),      QStringLiteral("typeid"),    QStringLiteral("typename"),
        QStringLiteral("union"),        QStringLiteral("unsigned"),  QStringLiteral("using"),
        QStringLiteral("virtual"),      QStringLiteral("void"),      QStringLiteral("volatile"),
        QStringLiteral("wchar_t"),      QStringLiteral("while"),     QStringLiteral("xor"),
        QStringLiteral("xor_eq"),       QStringLiteral("joined"),
    };
    return keywords.contains(name) ? name + QLatin1Char('_') : name;
}

void fault(const QString& text)
{
    g_faults.append(text);
}

// The keys of the JSON object that starts at `start` (its "{"), in the
// order in which they are written. QJsonObject sorts its keys; argument
// order is the written order of the placeholders object.
QStringList orderedKeys(const QByteArray& text, int start)
{
    QStringList keys;
    int depth = 0;
    bool expectKey = false;
    for (int i = start; i < text.size(); ++i)
    {
        const char c = text.at(i);
        if (c == '"')
        {
            int end = i + 1;
            while (end < text.size() && text.at(end) != '"')
            {
                end += text.at(end) == '\\' ? 2 : 1;
            }
            if (depth == 1 && expectKey)
            {
                keys.append(QString::fromUtf8(text.mid(i + 1, end - i - 1)));
                expectKey = false;
            }
            i = end;
        }
        else if (c == '{' || c == '[')
        {
            ++depth;
            expectKey = depth == 1;
        }
        else if (c == '}' || c == ']')
        {
            if (--depth == 0)
            {
                break;
            }
        }
        else if (c == ',' && depth == 1)
        {
            expectKey = true;
        }
    }
    return keys;
}

// Where the value object of `"key":` begins inside the object at `from`.
int findObjectValue(const QByteArray& text, const QString& key, int from)
{
    const QByteArray quoted = '"' + key.toUtf8() + '"';
    int at = text.indexOf(quoted, from);
    while (at >= 0)
    {
        int i = at + quoted.size();
        while (i < text.size() &&
               (text.at(i) == ' ' || text.at(i) == '\n' || text.at(i) == '\t' || text.at(i) == '\r'))
        {
            ++i;
        }
        if (i < text.size() && text.at(i) == ':')
        {
            return text.indexOf('{', i);
        }
        at = text.indexOf(quoted, at + 1);
    }
    return -1;
}

QStringList placeholdersIn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QStringList names;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
    {
        names.append(it.next().captured(1));
    }
    return names;
}

bool readCatalogue(const QString& path, Catalogue& catalogue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        fault(QStringLiteral("%1: cannot be read").arg(path));
        return false;
    }
    catalogue.raw = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(catalogue.raw, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
    {
        fault(QStringLiteral("%1: not a JSON object (%2)").arg(path, error.errorString()));
        return false;
    }
    catalogue.object = document.object();
    return true;
}

std::vector<Key> templateKeys(const Catalogue& catalogue, const QString& path)
{
    std::vector<Key> keys;
    for (auto it = catalogue.object.begin(); it != catalogue.object.end(); ++it)
    {
        if (it.key().startsWith(QLatin1Char('@')))
        {
            continue;
        }
        Key key{it.key(), {}};
        if (!it.value().isString())
        {
            fault(QStringLiteral("%1: \"%2\" is not a text").arg(path, key.name));
            continue;
        }
        const QStringList used = placeholdersIn(it.value().toString());
        const QJsonObject meta = catalogue.object.value(QLatin1Char('@') + key.name)
                                     .toObject()
                                     .value(QStringLiteral("placeholders"))
                                     .toObject();
        if (!meta.isEmpty())
        {
            const int metaStart = findObjectValue(catalogue.raw, QLatin1Char('@') + key.name, 0);
            const int placeholdersStart =
                findObjectValue(catalogue.raw, QStringLiteral("placeholders"), metaStart);
            for (const QString& name : orderedKeys(catalogue.raw, placeholdersStart))
            {
                const QString type = meta.value(name).toObject().value(QStringLiteral("type")).toString();
                if (type != QLatin1String("int") && type != QLatin1String("String"))
                {
                    fault(
                        QStringLiteral("%1: placeholder \"%2\" of \"%3\" has the type \"%4\"; int or String")
                            .arg(path, name, key.name, type));
                }
                key.placeholders.push_back(Placeholder{name, type == QLatin1String("int")});
            }
        }
        QSet<QString> declared;
        for (const Placeholder& placeholder : key.placeholders)
        {
            declared.insert(placeholder.name);
        }
        if (QSet<QString>(used.begin(), used.end()) != declared)
        {
            fault(QStringLiteral("%1: \"%2\" uses {%3} but declares {%4}")
                      .arg(path, key.name, used.join(QStringLiteral(", ")),
                           QStringList(declared.begin(), declared.end()).join(QStringLiteral(", "))));
        }
        keys.push_back(key);
    }
    return keys;
}

void checkLanguage(const std::vector<Key>& keys, const Catalogue& catalogue, const QString& path)
{
    QSet<QString> known;
    for (const Key& key : keys)
    {
        known.insert(key.name);
        const QJsonValue value = catalogue.object.value(key.name);
        if (value.isUndefined())
        {
            fault(QStringLiteral("%1: \"%2\" is missing").arg(path, key.name));
            continue;
        }
        if (!value.isString())
        {
            fault(QStringLiteral("%1: \"%2\" is not a text").arg(path, key.name));
            continue;
        }
        QStringList used = placeholdersIn(value.toString());
        QStringList expected;
        for (const Placeholder& placeholder : key.placeholders)
        {
            expected.append(placeholder.name);
        }
        used.sort();
        used.removeDuplicates();
        expected.sort();
        if (used != expected)
        {
            fault(QStringLiteral("%1: \"%2\" has the placeholders {%3}; the template has {%4}")
                      .arg(path, key.name, used.join(QStringLiteral(", ")),
                           expected.join(QStringLiteral(", "))));
        }
    }
    for (auto it = catalogue.object.begin(); it != catalogue.object.end(); ++it)
    {
        if (!it.key().startsWith(QLatin1Char('@')) && !known.contains(it.key()))
        {
            fault(QStringLiteral("%1: \"%2\" is not in the template").arg(path, it.key()));
        }
    }
}

// A C++ string literal of `text` (UTF-8 source).
QString literal(const QString& text)
{
    QString out = QStringLiteral("u\"");
    for (const QChar c : text)
    {
        switch (c.unicode())
        {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString parameterList(const Key& key)
{
    QStringList parameters;
    for (const Placeholder& placeholder : key.placeholders)
    {
        parameters.append((placeholder.isInt ? QStringLiteral("int ") : QStringLiteral("const QString& ")) +
                          identifier(placeholder.name));
    }
    return parameters.join(QStringLiteral(", "));
}

// The body of a message: its fixed pieces and arguments joined in the
// order of this language's text.
QString messageBody(const Key& key, const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QStringList parts;
    int at = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
        {
            parts.append(
                QStringLiteral("QStringView(%1)").arg(literal(text.mid(at, match.capturedStart() - at))));
        }
        const QString name = match.captured(1);
        bool isInt = false;
        for (const Placeholder& placeholder : key.placeholders)
        {
            isInt = isInt || (placeholder.name == name && placeholder.isInt);
        }
        parts.append(isInt ? QStringLiteral("QString::number(%1)").arg(identifier(name)) : identifier(name));
        at = match.capturedEnd();
    }
    if (at < text.size())
    {
        parts.append(QStringLiteral("QStringView(%1)").arg(literal(text.mid(at))));
    }
    if (parts.isEmpty())
    {
        return QStringLiteral("return QString();");
    }
    return QStringLiteral("QString joined;\n        joined += ") +
           parts.join(QStringLiteral(";\n        joined += ")) + QStringLiteral(";\n        return joined;");
}

QString className(const QString& language)
{
    return QStringLiteral("AppLocalizations") + language.left(1).toUpper() + language.mid(1);
}

const char* const kBanner = "// Generated by kadenzo_gen_l10n from app/l10n/*.arb; do not edit.\n";

QString header(const std::vector<Key>& keys)
{
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral(R"(#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

namespace kadenzo
{

// Every text of the app's own screens, by key. One table per language; a
// plain text is a constant, a message joins its fixed pieces and arguments
// (integers in plain digits). Tables hold no state.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // The language codes of the tables, English first (the fallback).
    static QStringList supportedLanguageCodes();
    // Whether the locale's language has a table (country and script ignored).
    static bool isSupported(const QLocale& locale);

)");
    for (const Key& key : keys)
    {
        out += QStringLiteral("    virtual QString %1(%2) const = 0;\n")
                   .arg(identifier(key.name), parameterList(key));
    }
    out += QStringLiteral(R"(
    // The text of `key` as this language writes it, placeholders left as
    // their "{name}" marks; the key itself when there is no such key. For
    // code that holds a key rather than an accessor (models without a widget).
    virtual QString templateText(const QString& key) const = 0;
};

// A new table for the locale's language; throws std::invalid_argument for a
// language without one (callers check isSupported first).
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

} // namespace kadenzo
)");
    return out;
}

QString lookupSource()
{
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral(
        "#include \"app_localizations.h\"\n\n#include <stdexcept>\n\nnamespace kadenzo\n{\n\n");
    for (const QString& language : kLanguages)
    {
        out += QStringLiteral("std::unique_ptr<AppLocalizations> make%1();\n").arg(className(language));
    }
    out += QStringLiteral(R"(
namespace
{
QString languageCode(const QLocale& locale)
{
    // QLocale maps deprecated language subtags to their current ones.
    const QString name = locale.name();
    return name.left(name.indexOf(QLatin1Char('_'))).toLower();
}
} // namespace

QStringList AppLocalizations::supportedLanguageCodes()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("ja"),
            QStringLiteral("pt")};
}

bool AppLocalizations::isSupported(const QLocale& locale)
{
    const QString code = languageCode(locale);
)");
    QStringList tests;
    for (const QString& language : kLanguages)
    {
        tests.append(QStringLiteral("code == QLatin1String(\"%1\")").arg(language));
    }
    out += QStringLiteral("    return %1;\n}\n\n").arg(tests.join(QStringLiteral(" || ")));
    out +=
        QStringLiteral("std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)\n{\n"
                       "    const QString code = languageCode(locale);\n");
    for (const QString& language : kLanguages)
    {
        out +=
            QStringLiteral("    if (code == QLatin1String(\"%1\"))\n    {\n        return make%2();\n    }\n")
                .arg(language, className(language));
    }
    out += QStringLiteral(R"(    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is a fault in "
                       "the generated text tables; please report it with the locale that was asked for.")
            .arg(locale.name())
            .toStdString());
}

} // namespace kadenzo
)");
    return out;
}

QString languageSource(const std::vector<Key>& keys, const QString& language, const QJsonObject& texts)
{
    const QString name = className(language);
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral("#include \"app_localizations.h\"\n\n#include <QHash>\n#include "
                          "<QStringView>\n\n#include <iterator>\n\n"
                          "namespace kadenzo\n{\n\nclass %1 final : public AppLocalizations\n{\npublic:\n")
               .arg(name);
    for (const Key& key : keys)
    {
        const QString text = texts.value(key.name).toString();
        if (key.placeholders.empty())
        {
            out += QStringLiteral("    QString %1() const override { return QStringLiteral(%2); }\n")
                       .arg(identifier(key.name), literal(text));
        }
        else
        {
            out += QStringLiteral("    QString %1(%2) const override\n    {\n        %3\n    }\n")
                       .arg(identifier(key.name), parameterList(key), messageBody(key, text));
        }
    }
    // The texts by key as a table of plain string constants, indexed at its
    // first use: a QHash initialised from a list of QString pairs is one
    // function with a constructor, a destructor and an exception path per
    // entry, which took the optimiser some 95 s per language.
    out += QStringLiteral("    QString templateText(const QString& key) const override\n    {\n"
                          "        struct Entry\n        {\n"
                          "            const char16_t* key;\n            const char16_t* text;\n        };\n"
                          "        static constexpr Entry entries[] = {\n");
    for (const Key& key : keys)
    {
        out += QStringLiteral("            {%1, %2},\n")
                   .arg(literal(key.name), literal(texts.value(key.name).toString()));
    }
    out += QStringLiteral(
        "        };\n"
        "        static const QHash<QStringView, QStringView> texts = []\n        {\n"
        "            QHash<QStringView, QStringView> table;\n"
        "            table.reserve(std::size(entries));\n"
        "            for (const Entry& entry : entries)\n            {\n"
        "                table.insert(QStringView(entry.key), QStringView(entry.text));\n            }\n"
        "            return table;\n        }();\n"
        "        const auto found = texts.constFind(QStringView(key));\n"
        "        return found == texts.cend()\n"
        "                   ? key\n"
        "                   : QString::fromRawData(reinterpret_cast<const QChar*>(found->data()), "
        "found->size());\n"
        "    }\n");
    out +=
        QStringLiteral(
            "};\n\nstd::unique_ptr<AppLocalizations> make%1()\n{\n    return std::make_unique<%1>();\n}\n\n"
            "} // namespace kadenzo\n")
            .arg(name);
    return out;
}

bool writeIfChanged(const QString& path, const QString& content)
{
    const QByteArray bytes = content.toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
    {
        return true;
    }
    existing.close();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    {
        fault(QStringLiteral("%1: cannot be written").arg(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
    {
        std::fprintf(stderr, "usage: kadenzo_gen_l10n <catalogue folder> <output folder>\n");
        return 2;
    }
    const QDir input(arguments.at(1));
    const QDir output(arguments.at(2));

    std::map<QString, Catalogue> catalogues;
    for (const QString& language : kLanguages)
    {
        readCatalogue(input.filePath(QStringLiteral("app_%1.arb").arg(language)), catalogues[language]);
    }
    if (g_faults.isEmpty())
    {
        const std::vector<Key> keys =
            templateKeys(catalogues[kTemplateLanguage], input.filePath(QStringLiteral("app_en.arb")));
        for (const QString& language : kLanguages)
        {
            if (language != kTemplateLanguage)
            {
                checkLanguage(keys, catalogues[language],
                              input.filePath(QStringLiteral("app_%1.arb").arg(language)));
            }
        }
        if (g_faults.isEmpty())
        {
            QDir().mkpath(output.path());
            writeIfChanged(output.filePath(QStringLiteral("app_localizations.h")), header(keys));
            writeIfChanged(output.filePath(QStringLiteral("app_localizations.cpp")), lookupSource());
            for (const QString& language : kLanguages)
            {
                writeIfChanged(output.filePath(QStringLiteral("app_localizations_%1.cpp").arg(language)),
                               languageSource(keys, language, catalogues[language].object));
            }
        }
    }
    for (const QString& line : g_faults)
    {
        std::fprintf(stderr, "kadenzo_gen_l10n: %s\n", qPrintable(line));
    }
    return g_faults.isEmpty() ? 0 : 1;
}
