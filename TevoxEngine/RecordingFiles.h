#pragma once

#include <QString>

// The files of one recording; a kind the recording does not write is empty.
struct RecordingFiles
{
    QString programStream; // the first part's name without its part number
    // As programStream; named for every format: a programme the program stream or the elementary
    // streams cannot hold is recorded here instead.
    QString transportStream;
    QString matroska; // as programStream, for the Matroska format
    QString video;
    QString audio;
    QString epg;
    QString log;
};
