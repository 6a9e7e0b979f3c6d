/*
 * Keeps two collections in step: one maps a key to its value, the other maps the key to its own
 * text and so records order and spelling. Setters for each kind go through assign, which rewrites
 * both entries; getters go through stored and then convert the copy they receive. Existence and
 * emptiness are answered from the key list alone, so a stored zero or Null still counts as
 * present.
 */
#include "clsZedParameterBag.h"

#include "CreateObject.h"

namespace {

const ClassRegistration registration(clsZedParameterBag::ClassId,
                                     [] { return std::make_shared<clsZedParameterBag>(); });

} // namespace

clsZedParameterBag::clsZedParameterBag()
    : m_values(std::make_shared<Collection>()), m_keys(std::make_shared<Collection>())
{
}

// The old entries go first, so the new ones never meet a duplicate key.
void clsZedParameterBag::assign(const QString& key, const Variant& value)
{
    if (m_values->contains(key))
        m_values->remove(key);
    if (m_keys->contains(key))
        m_keys->remove(key);
    m_keys->add(key, key);
    m_values->add(key, value);
}

Variant clsZedParameterBag::stored(const QString& key) const
{
    // Null stands both for a missing key and for a stored Null; only bExist tells them apart.
    const Variant* value = m_values->find(key);
    return value ? *value : Variant::null();
}

std::int16_t clsZedParameterBag::nItem(const QString& sKey) const
{
    // The conversion yields no value when the content does not fit: a stored long 70000 exceeds
    // 32767, so it reads as 0.
    return stored(sKey).toInteger().value_or(0);
}

void clsZedParameterBag::setNItem(const QString& sKey, std::int16_t value)
{
    assign(sKey, value);
}

std::int32_t clsZedParameterBag::lItem(const QString& sKey) const
{
    return stored(sKey).toLong().value_or(0);
}

void clsZedParameterBag::setLItem(const QString& sKey, std::int32_t value)
{
    assign(sKey, value);
}

Currency clsZedParameterBag::cItem(const QString& sKey) const
{
    return stored(sKey).toCurrency().value_or(Currency{});
}

void clsZedParameterBag::setCItem(const QString& sKey, Currency value)
{
    assign(sKey, value);
}

QString clsZedParameterBag::sItem(const QString& sKey) const
{
    return stored(sKey).toText().value_or(QString());
}

void clsZedParameterBag::setSItem(const QString& sKey, const QString& value)
{
    assign(sKey, value);
}

Variant clsZedParameterBag::vntItem(const QString& sKey) const
{
    return stored(sKey);
}

void clsZedParameterBag::setVntItem(const QString& sKey, const Variant& value)
{
    assign(sKey, value);
}

std::shared_ptr<Collection> clsZedParameterBag::colItem(const QString& sKey) const
{
    // The cast gives null for a missing key, for a value that is not an object and for an object
    // of another class; all three fall through to the new collection.
    if (auto collection = std::dynamic_pointer_cast<Collection>(stored(sKey).toObject()))
        return collection;
    return std::make_shared<Collection>();
}

void clsZedParameterBag::setColItem(const QString& sKey, std::shared_ptr<Collection> value)
{
    assign(sKey, ObjectRef(std::move(value)));
}

ObjectRef clsZedParameterBag::oItem(const QString& sKey) const
{
    return stored(sKey).toObject();
}

void clsZedParameterBag::setOItem(const QString& sKey, ObjectRef value)
{
    assign(sKey, std::move(value));
}

std::shared_ptr<Collection> clsZedParameterBag::colKeys() const
{
    return m_keys;
}

bool clsZedParameterBag::bExist(const QString& sKey) const
{
    return m_keys->contains(sKey);
}

bool clsZedParameterBag::bEmpty() const
{
    return m_keys->count() == 0;
}
