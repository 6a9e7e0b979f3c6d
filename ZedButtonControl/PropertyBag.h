#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The container's store for a control's saved properties. Values equal to their default are not
// written, and a missing value reads as its default, so only changed properties are saved.
class PropertyBag
{
public:
    struct Entry
    {
        QString name;
        QVariant value;
    };

    QVariant readProperty(const QString& name, const QVariant& defaultValue = {}) const;
    void writeProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue = {});

    // In the order they were first written.
    const QList<Entry>& entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};
