#include <QPointer>
#include <QPushButton>

#include "app/UMAIN.h"

int TFMAIN::MMD(const QString& Msg,
                TMsgDlgType DlgTypt,
                TMsgDlgButtons button,
                const QStringList& Caption,
                const QString& dlgcaption)
{
    // On the heap with a guard: a handler running inside the dialog's loop may tear the window down.
    QPointer<MessageDialog> dialog = new MessageDialog(Msg, DlgTypt, button, this);
    dialog->setWindowTitle(dlgcaption);
    const QList<QPushButton*> buttons = dialog->buttons();
    for (qsizetype n = 0; n < buttons.size() && n < Caption.size(); ++n) {
        const QString& caption = Caption.at(n);
        dialog->setButtonCaption(buttons.at(n), caption, MeasureTextWidth(caption, buttons.at(n)->font()) + 16);
    }
    const int result = dialog->exec();
    delete dialog.data();
    return result;
}
