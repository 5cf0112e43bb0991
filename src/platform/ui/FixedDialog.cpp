/*
 * Replaces all the dialog's window flags at once; call it before show(), since changing the flags
 * hides a visible widget.
 */
#include "platform/ui/FixedDialog.h"

#include <QDialog>

namespace FixedDialog
{
    void setUp(QDialog* dialog)
    {
        dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
} // namespace FixedDialog
