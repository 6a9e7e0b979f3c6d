#pragma once

// Qt's own texts (the file dialog, the buttons of its boxes, a field's context menu) in German,
// as every text of Tevox is, from the translations Qt installs.
// True when they were found and loaded.
bool loadQtTranslations();
