#pragma once

#include <QString>

// The enumerations of the engine's type library. The last three name the keys of the
// information tables: a member's key is the decimal text of its value ("1" for ChannelName).
namespace TevoxEngine10 {

enum ConnectionState : int
{
    Connected = 1,
    Disconnected = 2,
    Streaming = 3
};

enum StreamInfo : int
{
    ChannelName = 1,
    EPGTitle = 2,
    EPGID = 3,
    ONIDSID = 4,
    VideoPID = 5,
    AudioPID = 6
};

enum FileSystemInfo : int
{
    M2PFile = 1,
    M2AFile = 2,
    M2VFile = 3,
    LOGFile = 4,
    EPGFile = 5
};

enum dBoxInfo : int
{
    Info = 1,
    Version = 2,
    Settings = 3,
    httpdversion = 4
};

// The key of a member in its information table.
inline QString tableKey(int member)
{
    return QString::number(member);
}

} // namespace TevoxEngine10
