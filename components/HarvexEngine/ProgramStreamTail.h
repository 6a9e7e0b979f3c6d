#pragma once

#include <QString>

// After a failed write a program stream ends inside a picture, which players show as damage. This
// cuts it back to the end of its last whole picture: the pack holding the start of the last
// picture keeps only the end of the picture before it, and what follows is removed. The file only
// shrinks, so this works on a full disk.
bool endAfterLastWholePicture(const QString& path);
