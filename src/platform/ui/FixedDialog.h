#pragma once

class QDialog;

namespace FixedDialog
{
    /**
     * Gives `dialog` the frame of a fixed dialog: a title bar with the close button only, no minimise
     * or maximise button. The caller fixes the size (setFixedSize(), or a layout that sets it), which
     * is what keeps the window manager from resizing it. Window managers that follow the window's
     * hints show the close button only (Openbox gives every dialog all three, whatever the hints say).
     */
    void setUp(QDialog* dialog);
} // namespace FixedDialog
