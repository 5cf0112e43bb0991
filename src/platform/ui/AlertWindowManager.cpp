/*
 * Shows short notices in small windows stacked at the corner of the primary screen. show() builds
 * a window, records it, gives it a timer that closes it, and lays out the stack. Whether the
 * timer, closeAll() or a full stack closes a window, its closed() signal brings control back to
 * the manager, which forgets it and lays out the rest again. The windows delete themselves on
 * closing, so the manager's list holds guarded pointers, oldest first.
 */
#include "platform/ui/AlertWindowManager.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/WrappedLabel.h"

AlertWindow::AlertWindow(const QString& caption,
                         const QString& text,
                         const QIcon& picture,
                         int imageIndex,
                         const DesignScale& design)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_imageIndex(imageIndex)
{
    setObjectName(QStringLiteral("AlertWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing deletes the window, so a pointer returned by show() is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(design.size(kDesignSize));
    setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(design.pixels(14), design.pixels(12), design.pixels(14), design.pixels(12));
    layout->setSpacing(design.pixels(12));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("picture"));
    const int pictureSize = design.pixels(kDesignPictureSize);
    image->setFixedSize(pictureSize, pictureSize);
    image->setPixmap(picture.pixmap(pictureSize, pictureSize));
    layout->addWidget(image, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(design.pixels(6));
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    // Markup in a caption is shown as typed rather than interpreted.
    m_caption->setTextFormat(Qt::PlainText);
    QFont captionFont = design.font(QStringLiteral("Tahoma"), 17);
    captionFont.setBold(true);
    m_caption->setFont(captionFont);

    // A long name shows the lines that fit, the last one ending in "…".
    m_text = new WrappedLabel(text, this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(design.font(QStringLiteral("Tahoma"), 15));

    texts->addWidget(m_caption);
    texts->addWidget(m_text, 1);
    layout->addLayout(texts, 1);
}

QString AlertWindow::caption() const
{
    return m_caption->text();
}

QString AlertWindow::text() const
{
    return m_text->text();
}

void AlertWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window open, so it must not be reported.
    if (event->isAccepted()) {
        emit closed(this);
    }
}

void AlertWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged out of the window before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked(this);
    }
    QWidget::mouseReleaseEvent(event);
}

void AlertWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // adjustment its right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

AlertWindowManager::AlertWindowManager(const DesignScale& design, QObject* parent)
    : QObject(parent)
    , m_design(design)
{
}

AlertWindowManager::~AlertWindowManager()
{
    // The notices are top-level windows of their own; they go with their manager.
    for (AlertWindow* window : windows()) {
        // Disconnected first, so that nothing a window does on its way out calls back into a
        // manager that is being destroyed.
        disconnect(window, nullptr, this, nullptr);
        delete window;
    }
}

AlertWindow* AlertWindowManager::show(const QString& caption, const QString& text, int imageIndex)
{
    const QIcon picture = m_images ? m_images(imageIndex) : QIcon();
    auto* window = new AlertWindow(caption, text, picture, imageIndex, m_design);
    m_windows.append(window);
    connect(window, &AlertWindow::clicked, this, &AlertWindowManager::clicked);
    // While the window is whole: by its destroyed() signal it is half gone already.
    connect(window, &AlertWindow::closed, this, [this](AlertWindow* gone) {
        forget(gone);
        restack();
    });
    // The timer is the window's child: a notice closed early takes it along.
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, window, &QWidget::close);
    // The time is read here, so a later setDisplayTime() affects only later notices.
    timer->start(m_displayTimeMs);
    // Placed before it is shown, so it does not appear elsewhere first. At least one window is
    // kept and the newest is last, so this one is not dropped.
    restack();
    window->show();
    return window;
}

QList<AlertWindow*> AlertWindowManager::windows() const
{
    QList<AlertWindow*> open;
    for (const QPointer<AlertWindow>& window : m_windows) {
        if (window) {
            open.append(window.data());
        }
    }
    return open;
}

void AlertWindowManager::closeAll()
{
    // windows() returns a list of its own, which stays intact while each close takes an entry out
    // of m_windows.
    for (AlertWindow* window : windows()) {
        window->close();
    }
}

void AlertWindowManager::forget(AlertWindow* window)
{
    m_windows.removeIf([window](const QPointer<AlertWindow>& entry) { return entry.isNull() || entry == window; });
}

void AlertWindowManager::restack()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // As many as the work area holds, one at least; the oldest make room.
    const QSize size = windowSize();
    const int snap = m_design.pixels(kDesignSnapBuffer);
    const int gap = m_design.pixels(kDesignGap);
    // n windows need only n - 1 gaps, hence the added gap. With a height of 1040, a snap of 26, a
    // gap of 8 and windows 130 high, 1022 / 138 gives 7.
    const int room = std::max(1, (area.height() - snap + gap) / (size.height() + gap));
    QList<AlertWindow*> open = windows();
    QList<AlertWindow*> dropped;
    while (open.size() > room) {
        dropped.append(open.takeFirst());
        // Forgotten before it is closed: close() leads back into restack(), which would otherwise
        // count and drop the same window again.
        forget(dropped.constLast());
    }
    // bottom() is the last row inside the area, hence the + 1 below. With a bottom of 1039, a snap
    // of 26, a gap of 8 and a height of 130, the oldest window's top is 897 and the next one's 759
    // + 1 - 1 + 0 = 759.
    int bottom = area.bottom() - snap / 2;
    for (AlertWindow* window : std::as_const(open)) {
        const int top = bottom - size.height() + 1;
        window->move(area.right() - snap / 2 - size.width() + 1, top);
        bottom = top - gap;
    }
    for (AlertWindow* window : std::as_const(dropped)) {
        window->close();
    }
}
