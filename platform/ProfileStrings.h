#pragma once

#include "TevoxPlatformExport.h"

#include <QString>
#include <QStringList>

#include <optional>

// Windows profile strings (GetPrivateProfileString / WritePrivateProfileString) on INI files in
// the ANSI code page. Section and key names ignore case and surrounding spaces; the first section
// of a name and the first key in it win; lines before the first section cannot be reached.

// The value, trimmed and without one pair of outer quotes; defaultValue, exactly as given, when
// the file, section or key is missing. "k=" gives "".
TEVOXPLATFORM_EXPORT QString getPrivateProfileString(const QString& section, const QString& key,
                                                     const QString& defaultValue,
                                                     const QString& filePath);

// Sets the value, changing only that key's line; a new key goes after the section's last key, a
// new section to the end of the file; new lines end in CRLF. The file is created when missing.
// A missing value deletes the key; a missing key deletes the whole section.
// Returns false, leaving the file alone, when the folder is missing, the file cannot be read or
// replaced, or a name or value would not read back as written (line breaks, a key with '=' or
// starting with ';' or '[', a section with ']', a name starting or ending with a tab).
TEVOXPLATFORM_EXPORT bool writePrivateProfileString(const QString& section,
                                                    const std::optional<QString>& key,
                                                    const std::optional<QString>& value,
                                                    const QString& filePath);

// Each section name once, in file order, spelled as at its first occurrence.
TEVOXPLATFORM_EXPORT QStringList profileSectionNames(const QString& filePath);

// The keys of the section's first occurrence, each once, in file order; comments and lines
// without '=' are not keys.
TEVOXPLATFORM_EXPORT QStringList profileKeyNames(const QString& section, const QString& filePath);
