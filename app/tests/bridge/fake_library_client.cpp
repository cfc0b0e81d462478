/*
 * Loads a fake library by path and looks up its three control functions, through which a test
 * resets it, reads its calls and posts events. Opening a path that is already loaded yields the
 * same copy, so the test sees the state the bridge changes. Check isOpen() first, because the
 * other methods call the looked-up pointers directly.
 */
#include "fake_library.h"

#include <QFile>

#include <dlfcn.h>

#include <memory>

namespace kadenzo::test
{

namespace
{
// A posted object tree; the runtime copies it during the post.
struct ObjectTree
{
    // Held by pointer so that each object keeps its address while the vector grows; `elements`
    // refers to them.
    std::vector<std::unique_ptr<Lumo_CObject>> objects;
    std::vector<QByteArray> texts;
    std::vector<Lumo_CObject*> elements;
    Lumo_CObject root{};
};

// Goes by the exact stored type: an int becomes kInt32, a qlonglong kInt64. A type not listed is
// posted as null.
Lumo_CObject* element(ObjectTree& tree, const QVariant& value)
{
    auto object = std::make_unique<Lumo_CObject>();
    switch (value.typeId())
    {
    case QMetaType::Bool:
        object->type = Lumo_CObject_kBool;
        object->value.as_bool = value.toBool();
        break;
    case QMetaType::Int:
        object->type = Lumo_CObject_kInt32;
        object->value.as_int32 = value.toInt();
        break;
    case QMetaType::LongLong:
        object->type = Lumo_CObject_kInt64;
        object->value.as_int64 = value.toLongLong();
        break;
    case QMetaType::Double:
        object->type = Lumo_CObject_kDouble;
        object->value.as_double = value.toDouble();
        break;
    case QMetaType::QString:
        // The UTF-8 bytes must be stored in the tree before their pointer is taken, or they would
        // vanish with the temporary.
        tree.texts.push_back(value.toString().toUtf8());
        object->type = Lumo_CObject_kString;
        object->value.as_string = tree.texts.back().data();
        break;
    default:
        object->type = Lumo_CObject_kNull;
        break;
    }
    tree.objects.push_back(std::move(object));
    return tree.objects.back().get();
}
} // namespace

FakeLibrary::FakeLibrary(const QString& path)
{
    // RTLD_LOCAL keeps the fake's exports from resolving symbols for other libraries. If the open
    // fails, the three pointers stay null.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
    {
        m_reset = reinterpret_cast<FakeResetFunction>(dlsym(handle, KADENZO_FAKE_RESET));
        m_calls = reinterpret_cast<FakeCallsFunction>(dlsym(handle, KADENZO_FAKE_CALLS));
        m_post = reinterpret_cast<FakePostFunction>(dlsym(handle, KADENZO_FAKE_POST));
    }
}

void FakeLibrary::reset(int64_t initializeResult)
{
    m_reset(initializeResult);
}

const std::vector<FakeCall>& FakeLibrary::calls() const
{
    return *m_calls();
}

std::vector<std::string> FakeLibrary::callNames(std::size_t first) const
{
    std::vector<std::string> names;
    const auto& all = calls();
    // A `first` at or past the end gives an empty list.
    for (std::size_t i = first; i < all.size(); ++i)
    {
        names.push_back(all[i].name);
    }
    return names;
}

bool FakeLibrary::post(const QVariantList& event) const
{
    ObjectTree tree;
    // At most one text per value, so the vector does not reallocate while objects point into its
    // texts.
    tree.texts.reserve(std::size_t(event.size()));
    for (const QVariant& value : event)
    {
        tree.elements.push_back(element(tree, value));
    }
    tree.root.type = Lumo_CObject_kArray;
    tree.root.value.as_array.length = intptr_t(tree.elements.size());
    // Taken after the loop, since growing `elements` could have moved its storage.
    tree.root.value.as_array.values = tree.elements.data();
    return m_post(&tree.root);
}

} // namespace kadenzo::test
