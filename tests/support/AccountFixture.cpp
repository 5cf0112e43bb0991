/*
 * Keeps a test from blocking on a modal message dialog while the windows talk to fake services.
 * Starting brings up the services, then the settings, then the windows, and last a timer. Each
 * tick looks for a visible modal dialog, records its title, text, icon kind and buttons, and
 * clicks its first button. The tests read those records afterwards.
 */
#include "support/AccountFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "app/UBAR.h"
#include "platform/ui/MessageDialog.h"
#include "support/FakeServicesSupport.h"

namespace
{
    // Renders each standard icon at the shown pixmap's size and compares the images, since a label
    // keeps no trace of which icon filled it.
    QString kindOf(const MessageDialog& dialog)
    {
        const QLabel* icon = dialog.iconLabel();
        if (!icon) {
            return QStringLiteral("none");
        }
        const QImage shown = icon->pixmap().toImage();
        const QList<QPair<QString, QStyle::StandardPixmap>> kinds{
            {QStringLiteral("error"), QStyle::SP_MessageBoxCritical},
            {QStringLiteral("information"), QStyle::SP_MessageBoxInformation},
            {QStringLiteral("warning"), QStyle::SP_MessageBoxWarning},
            {QStringLiteral("question"), QStyle::SP_MessageBoxQuestion},
        };
        for (const auto& [name, pixmap] : kinds) {
            const QImage standard =
                dialog.style()->standardIcon(pixmap, nullptr, &dialog).pixmap(shown.size()).toImage();
            if (standard == shown) {
                return name;
            }
        }
        return QStringLiteral("unknown");
    }
} // namespace

AccountFixture::AccountFixture() = default;

AccountFixture::~AccountFixture()
{
    // Members are destroyed in reverse order, so without this m_dialogs would go before the timer
    // whose callback appends to it.
    m_watch.reset();
}

bool AccountFixture::start()
{
    if (!TestSupport::startTrusted(m_world.services())) {
        return false;
    }
    TestSupport::writeMeltoraIni(m_world.services(), m_world.programFolder());
    m_world.createWindows();
    m_watch = std::make_unique<QTimer>();
    QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(), [this] { answerDialog(); });
    // Ticks also arrive inside a dialog's own event loop, so a call blocked in it gets released.
    m_watch->start(20);
    return true;
}

void AccountFixture::verifyBusySettled()
{
    QVERIFY(!FBAR->isVisible());
    QVERIFY(!FBAR->isShowingModal());
    QVERIFY(!FBAR->closePending());
}

void AccountFixture::answerDialog()
{
    auto* dialog = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
        return;
    }
    Dialog seen;
    seen.title = dialog->windowTitle();
    seen.text = dialog->textLabel()->text();
    seen.kind = kindOf(*dialog);
    for (const QPushButton* button : dialog->buttons()) {
        seen.buttons << button->text();
    }
    // Recorded before the click, which can close the dialog.
    m_dialogs.append(seen);
    dialog->buttons().constFirst()->click();
}
