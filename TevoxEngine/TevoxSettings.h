#pragma once

#include "TevoxEngine10Export.h"

#include <QString>

#include <cstdint>
#include <span>

// Every setting of the program: the values of the registry key HKEY_LOCAL_MACHINE\Software\Tevox\,
// held at run time in the settings bag under the same names. The engine, the settings store, the
// settings check and the settings window all take names, kinds and ranges from here.
enum class Setting
{
    DBoxIPAdress,
    DBoxPort,
    TevoxGrabPath,
    TevoxSyncTime,
    TevoxWriteLog,
    TevoxGrabEPG,
    HarvexEngineSplitFile,
    StartMPEG2Encoder,
    DVD2SVCDFile,
    FileExtM2P,
    FileExtTXT,
    FileExtM2V,
    FileExtM2A,
    FileExtLOG,
    HarvexEngineStreamType,
    TevoxAfterRecordingCommand,
    TevoxListenAddress,
    FileExtTS,
    FileExtMKV,
    TevoxWebEnabled,
    TevoxWebAddress,
    TevoxWebPort,
    TevoxWebPassword,
};

enum class SettingKind
{
    Text,
    Integer, // 16 bits
    Long,    // 32 bits
};

struct SettingDefinition
{
    Setting setting;
    const char* name;
    // A missing value loads as the empty text or 0, as its kind says.
    SettingKind loadedAs;
    SettingKind writtenAs;
    // The values that make sense; minimum > maximum for a text.
    std::int32_t minimum;
    std::int32_t maximum;
    // Its label in the settings window.
    const char* label;
    // What a value that is missing loads as (a text also when empty); null: the empty text or 0.
    const char* whenMissing = nullptr;
};

// The registry key below HKEY_LOCAL_MACHINE that holds them, with its trailing backslash.
TEVOXENGINE10_EXPORT QString settingsKeyPath();
// In the order in which load and save visit them.
TEVOXENGINE10_EXPORT std::span<const SettingDefinition> allSettings();
TEVOXENGINE10_EXPORT const SettingDefinition& definition(Setting setting);
// The registry value name, which is also the bag key.
TEVOXENGINE10_EXPORT QString settingName(Setting setting);
// Its window label as a name in a sentence, without the label's colon.
TEVOXENGINE10_EXPORT QString settingLabel(Setting setting);
// Whether a number lies in the setting's range.
TEVOXENGINE10_EXPORT bool inRange(Setting setting, std::int64_t value);
