#pragma once

#include "TevoxBObj10Export.h"

#include "Collection.h"
#include "ComObject.h"
#include "Variant.h"

#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <memory>

// A keyed store of values of mixed kinds. A value keeps the kind it was assigned in; reads in
// another kind convert it and never fail: a missing key or a failed conversion gives the kind's
// default. Assigning a key again moves it to the end of the key list, in its new spelling.
class TEVOXBOBJ10_EXPORT clsZedParameterBag : public ComObject
{
public:
    static constexpr QLatin1StringView ClassId{"ECB4E138-94F2-407C-9DE9-D7CD69285093"};
    static constexpr QLatin1StringView InterfaceId{"85556D05-1479-4671-B898-1484509E8198"};

    clsZedParameterBag();

    std::int16_t nItem(const QString& sKey) const;
    void setNItem(const QString& sKey, std::int16_t value);
    std::int32_t lItem(const QString& sKey) const;
    void setLItem(const QString& sKey, std::int32_t value);
    Currency cItem(const QString& sKey) const;
    void setCItem(const QString& sKey, Currency value);
    QString sItem(const QString& sKey) const;
    void setSItem(const QString& sKey, const QString& value);
    Variant vntItem(const QString& sKey) const; // Null for a missing key
    void setVntItem(const QString& sKey, const Variant& value);

    // Collections and objects are held by reference. For a missing key or a value of another
    // kind colItem gives a new empty collection that the bag does not keep.
    std::shared_ptr<Collection> colItem(const QString& sKey) const;
    void setColItem(const QString& sKey, std::shared_ptr<Collection> value);
    ObjectRef oItem(const QString& sKey) const;
    void setOItem(const QString& sKey, ObjectRef value);

    // The bag's own key list (key and value are the key text), in assignment order; callers
    // read it and must not change it.
    std::shared_ptr<Collection> colKeys() const;
    bool bExist(const QString& sKey) const;
    bool bEmpty() const;

private:
    void assign(const QString& key, const Variant& value);
    Variant stored(const QString& key) const;

    std::shared_ptr<Collection> m_values;
    std::shared_ptr<Collection> m_keys;
};
