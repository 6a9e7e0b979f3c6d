#pragma once

#include "TevoxBObj10Export.h"

#include "ComObject.h"
#include "Variant.h"

#include <QHash>
#include <QString>

#include <vector>

// An ordered list of values, each under a unique text key that compares without regard to
// letter case. Positions are 1-based.
class TEVOXBOBJ10_EXPORT Collection : public ComObject
{
public:
    struct Entry
    {
        QString key; // as spelt when the entry was added
        Variant value;
    };
    using const_iterator = std::vector<Entry>::const_iterator;

    // Appends; ComError 457 when the key is already there.
    void add(const QString& key, const Variant& value);
    // ComError 5 when the key is missing.
    void remove(const QString& key);
    // ComError 5 when the key or position is missing.
    Variant item(const QString& key) const;
    Variant item(int position) const;

    // The value under the key, or null when the key is missing; valid until the next change.
    const Variant* find(const QString& key) const;
    bool contains(const QString& key) const;
    int count() const;

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    static QString foldedKey(const QString& key);
    // 0-based index of the key's entry, or -1.
    int indexOf(const QString& key) const;

    std::vector<Entry> m_entries;
    QHash<QString, int> m_indexByFoldedKey;
};
