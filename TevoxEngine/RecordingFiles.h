#pragma once

#include <QString>

// The files of one recording; a kind the recording does not write is empty.
struct RecordingFiles
{
    QString programStream; // the first part's name without its part number
    QString video;
    QString audio;
    QString epg;
    QString log;
};
