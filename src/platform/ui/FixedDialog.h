#pragma once

class QDialog;

namespace FixedDialog
{
    /**
     * Gives `dialog` the frame of a fixed dialog: a title bar with the close button only, no minimise
     * or maximise button. The caller fixes the size (setFixedSize(), or a layout that sets it), which
     * is what keeps the window manager from resizing it.
     *
     * Most window managers follow the window's hints for the buttons. Openbox gives every dialog both
     * buttons whatever the hints say; before each showing there, the window also names itself a
     * toolbar window, the one kind to which Openbox gives a title and a close button only.
     */
    void setUp(QDialog* dialog);
} // namespace FixedDialog
