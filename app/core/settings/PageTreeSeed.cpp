/*
 * Fills the registry with the default page tree, taking the nodes in table order. For each node
 * the whole tree is searched for its key and only a missing one is written, so a complete tree is
 * left untouched. Parents stand before their children in the table, so a parent has been added by
 * the time its children look for it.
 */
#include "PageTreeSeed.h"
#include "TevoxEngine/TevoxSettings.h"

#include <QFileInfo>

#include <optional>

namespace {

// A key must be unique in the whole table, not just below its parent, because findNode matches by
// key alone wherever the node lies.
struct PageNode
{
    const char* key;
    const char* parentKey; // nullptr: below the tree's root
    const char* name;
    const char* frame;
};

// Subkeys list in name order, so the keys' digits give the order of the pages.
constexpr PageNode defaultTree[] = {
    {"10DBox", nullptr, "DBox", "frmDBoxSettings"},
    {"20Aufnahme", nullptr, "Aufnahme", ""},
    {"21GrabPfad", "20Aufnahme", "Grab Pfad", "frmTevoxPaths"},
    {"22Erweiterungen", "20Aufnahme", "Datei-Erweiterungen", "frmTevoxFileExtensions"},
    {"23HarvexEngine", "20Aufnahme", "HarvexEngine", "frmHarvexEngine"},
    {"24Optionen", "20Aufnahme", "Optionen", "frmTevoxSettings"},
    {"30MPEG2Encoder", nullptr, "MPEG2 Encoder", "frmMPEG2Encoder"},
    {"31Programme", "30MPEG2Encoder", "Encoding Programme", "frmD2SPrograms"},
    {"32Video", "30MPEG2Encoder", "Video", "frmD2SVideoSettings"},
    {"33Audio", "30MPEG2Encoder", "Audio", "frmD2SAudioSettings"},
    {"34Bitrate", "30MPEG2Encoder", "Bitrate", "frmD2SBitrate"},
    {"35Allgemein", "30MPEG2Encoder", "Allgemein", "frmD2SSettings"},
};

// The key path of the node `key` anywhere below `keyPath`, with its trailing backslash.
std::optional<QString> findNode(const Registry& registry, const QString& keyPath,
                                const QString& key)
{
    // Depth first: a subkey's own name is compared before the search goes below it, and a key
    // without subkeys ends the recursion.
    for (const RegistryEntry& entry :
         registry.EnumRegistryKeys(RegistryRoot::LocalMachine, keyPath)) {
        const QString path = keyPath + entry.name + u'\\';
        // Case is ignored, as in registry key names: a stored "10dbox" counts as "10DBox" and is
        // not added again.
        if (entry.name.compare(key, Qt::CaseInsensitive) == 0)
            return path;
        if (std::optional<QString> found = findNode(registry, path, key))
            return found;
    }
    return std::nullopt;
}

} // namespace

QString pageTreeKeyPath()
{
    return settingsKeyPath() + QStringLiteral("Settings\\");
}

void seedPageTree(Registry& registry)
{
    const QString root = pageTreeKeyPath();
    for (const PageNode& node : defaultTree) {
        const QString key = QString::fromLatin1(node.key);
        if (findNode(registry, root, key))
            continue;
        // The parent's path is searched, not assembled from the table: if "20Aufnahme" was moved
        // below "10DBox", a missing "21GrabPfad" goes to "10DBox\20Aufnahme\21GrabPfad\" under the
        // root. A parent that is not found leaves the node at the top level.
        const QString parent =
            node.parentKey
                ? findNode(registry, root, QString::fromLatin1(node.parentKey)).value_or(root)
                : root;
        const QString path = parent + key + u'\\';
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, path, QStringLiteral("Name"),
                                    QString::fromUtf8(node.name), true);
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, path, QStringLiteral("Frame"),
                                    QString::fromLatin1(node.frame), true);
    }
}

void seedExistingPageTree(Registry& registry)
{
    if (QFileInfo::exists(registry.filePath()))
        seedPageTree(registry);
}
