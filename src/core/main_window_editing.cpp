/*
 * Marks the window changed: save1On goes from 0 to 1, and recordUndo ignores its reason.
 */
#include "core/main_window.h"

void TForm1::recordUndo(const QString& reason)
{
    Q_UNUSED(reason);
}

void TForm1::markChanged()
{
    if (save1On == 0)
        save1On = 1;
}
