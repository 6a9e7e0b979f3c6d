/*
 * Keeps values in insertion order in a vector and finds them by key through a hash from the
 * case-folded key to the vector index. Each change has to update both, since a lookup uses the
 * hash's index without checking it.
 */
#include "Collection.h"

#include "ComError.h"

namespace {

ComError invalidArgument()
{
    return ComError(InvalidArgument,
                    QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"));
}

} // namespace

QString Collection::foldedKey(const QString& key)
{
    return key.toCaseFolded();
}

// Hash values are never negative, so -1 can stand for a missing key.
int Collection::indexOf(const QString& key) const
{
    return m_indexByFoldedKey.value(foldedKey(key), -1);
}

void Collection::add(const QString& key, const Variant& value)
{
    const QString folded = foldedKey(key);
    if (m_indexByFoldedKey.contains(folded))
        throw ComError(DuplicateKey, QStringLiteral("Dieser Schlüssel ist bereits einem Element "
                                                    "dieser Auflistung zugeordnet"));
    // The size before the append is the new entry's index, so this has to come before push_back. A
    // duplicate has already thrown by now, with nothing changed.
    m_indexByFoldedKey.insert(folded, int(m_entries.size()));
    m_entries.push_back({key, value});
}

void Collection::remove(const QString& key)
{
    const int index = indexOf(key);
    if (index < 0)
        throw invalidArgument();
    m_entries.erase(m_entries.begin() + index);
    m_indexByFoldedKey.remove(foldedKey(key));
    // Entries behind the gap moved down by one. Removing index 1 of four turns the stored 2 and 3
    // into 1 and 2.
    for (int& laterIndex : m_indexByFoldedKey) {
        if (laterIndex > index)
            --laterIndex;
    }
}

Variant Collection::item(const QString& key) const
{
    const Variant* value = find(key);
    if (!value)
        throw invalidArgument();
    return *value;
}

Variant Collection::item(int position) const
{
    if (position < 1 || position > count())
        throw invalidArgument();
    return m_entries[size_t(position - 1)].value;
}

const Variant* Collection::find(const QString& key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &m_entries[size_t(index)].value;
}

bool Collection::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

int Collection::count() const
{
    return int(m_entries.size());
}
