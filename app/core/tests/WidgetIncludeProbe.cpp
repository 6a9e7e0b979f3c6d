// Compiles with the core's flags, as a widget include in app/core would: the include fence test
// must catch it.
#include <QtWidgets/QWidget>
