#include "platform/ui/FixedDialog.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

namespace
{
    struct FreeReply
    {
        void operator()(void* reply) const { std::free(reply); }
    };
    template <typename Reply>
    using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

    xcb_atom_t atom(xcb_connection_t* connection, const char* name)
    {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    /** The value of a property, or nothing when the window lacks it or it is of another type. */
    ReplyPtr<xcb_get_property_reply_t> property(xcb_connection_t* connection,
                                                xcb_window_t window,
                                                xcb_atom_t name,
                                                xcb_atom_t type)
    {
        ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 64), nullptr));
        if (!reply || reply->type != type || xcb_get_property_value_length(reply.get()) <= 0) {
            return nullptr;
        }
        return reply;
    }

    /** Whether the window manager that runs on `window`'s screen calls itself Openbox. */
    bool underOpenbox(xcb_connection_t* connection, xcb_window_t window)
    {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree) {
            return false;
        }
        const auto check =
            property(connection, tree->root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
        if (!check || xcb_get_property_value_length(check.get()) < int(sizeof(xcb_window_t))) {
            return false;
        }
        const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
        const auto name =
            property(connection, manager, atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"));
        if (!name) {
            return false;
        }
        const QByteArray text(static_cast<const char*>(xcb_get_property_value(name.get())),
                              xcb_get_property_value_length(name.get()));
        return text == "Openbox";
    }

    /** Under Openbox, names the window a toolbar before it is mapped, a dialog for the others. */
    void askForFixedFrame(QWindow* window)
    {
        // Other platforms (offscreen among them) may answer for X11 too, without a connection.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() || !window) {
            return;
        }
        xcb_connection_t* connection = x11->connection();
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (!underOpenbox(connection, id)) {
            return;
        }
        const xcb_atom_t types[] = {atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                    atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
        xcb_change_property(connection,
                            XCB_PROP_MODE_REPLACE,
                            id,
                            atom(connection, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM,
                            32,
                            2,
                            types);
        xcb_flush(connection);
    }

    /** Asks for the frame at every showing: the window manager reads the window's kind when it maps it. */
    class FrameRequest final : public QObject
    {
    public:
        explicit FrameRequest(QDialog* dialog)
            : QObject(dialog)
            , m_dialog(dialog)
        {
            dialog->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The show event comes before the window is mapped.
            if (watched == m_dialog && event->type() == QEvent::Show) {
                askForFixedFrame(m_dialog->windowHandle());
            }
            return false;
        }

    private:
        QDialog* m_dialog;
    };
} // namespace

namespace FixedDialog
{
    void setUp(QDialog* dialog)
    {
        dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        new FrameRequest(dialog);
    }
} // namespace FixedDialog
