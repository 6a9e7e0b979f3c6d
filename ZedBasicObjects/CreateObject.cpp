/*
 * Maps class identifiers to factories, so an object can be created from its identifier alone.
 * Registration and lookup both pass the identifier through normalized(), which is what makes
 * different spellings meet.
 */
#include "CreateObject.h"

#include "ComError.h"

#include <QHash>

namespace {

// Built on first use, as registrations run during static initialisation.
QHash<QString, ClassFactory>& factories()
{
    static QHash<QString, ClassFactory> registered;
    return registered;
}

QString normalized(const QString& classId)
{
    // Blanks go first, or they would hide the braces: " {ab-1} " becomes "AB-1". Braces are
    // removed only as a pair.
    QString id = classId.trimmed().toUpper();
    if (id.startsWith(u'{') && id.endsWith(u'}'))
        id = id.mid(1, id.size() - 2);
    return id;
}

} // namespace

void registerClass(const QString& classId, ClassFactory factory)
{
    factories().insert(normalized(classId), std::move(factory));
}

ObjectRef CreateObject(const QString& classId)
{
    const auto found = factories().constFind(normalized(classId));
    // The error quotes the identifier as the caller wrote it, not its normalized form.
    if (found == factories().cend())
        throw ComError(CannotCreateObject,
                       QStringLiteral("Objekterstellung nicht möglich: keine Klasse mit dem "
                                      "Bezeichner %1 registriert")
                           .arg(classId));
    return (*found)();
}

ClassRegistration::ClassRegistration(const QString& classId, ClassFactory factory)
{
    registerClass(classId, std::move(factory));
}
