/*
 * Paints and runs the start-up splash, then shows the main window and enters the main message
 * loop. Execute() fills the main window's texts and starts the first requests before blocking in
 * exec(), while one timer moves the bar and the other closes the dialog. If another modal window
 * is up at that moment, a flag puts the close off until the window system unblocks the splash.
 * RunSplashAndMessageLoop() needs FMAIN to exist and asks it about termination between the stages.
 */
#include "app/USPLASH.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/UMAIN.h"
#include "platform/os/Clock.h"
#include "platform/ui/DesignScale.h"
#include "platform/ui/ErrorBox.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/UpdateManifest.h"

namespace
{
    // The window's sizes are design numbers at 120 pixels per inch.
    constexpr DesignScale design(120);
    constexpr QSize kDesignSize(818, 576);
    constexpr QSize kSplashSize = design.size(kDesignSize);

    // Our own picture: a night-blue field with a few light bands, the mark and the name, drawn in
    // design units and scaled to the window.
    QPixmap splashPicture(QSize size)
    {
        QPixmap picture(size);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on coordinates run from 0 to 818 and 0 to 576 whatever the pixel size.
        // Separate ratios for the two axes fill the pixmap to its edges even when rounding has
        // changed its proportions slightly.
        painter.scale(qreal(size.width()) / kDesignSize.width(), qreal(size.height()) / kDesignSize.height());
        const QRectF area(QPointF(0, 0), QSizeF(kDesignSize));

        QLinearGradient field(area.topLeft(), area.bottomRight());
        field.setColorAt(0.0, QColor(12, 32, 64));
        field.setColorAt(0.55, QColor(18, 58, 104));
        field.setColorAt(1.0, QColor(8, 22, 44));
        // A new QPixmap has undefined contents, so this opaque fill must come before the
        // translucent layers.
        painter.fillRect(area, field);

        painter.setPen(Qt::NoPen);
        for (int band = 0; band < 5; ++band) {
            QPainterPath path;
            // Each band is 90 wide and leans 300 to the left on its way down. Band 0 starts at 818
            // * 0.35 = 286.3, band 1 about 106 further right, which leaves a gap of some 16
            // between them; the alpha rises from 10 to 26.
            const qreal x = area.width() * (0.35 + band * 0.13);
            path.moveTo(x, 0);
            path.lineTo(x + 90, 0);
            path.lineTo(x - 210, area.height());
            path.lineTo(x - 300, area.height());
            path.closeSubpath();
            painter.setBrush(QColor(255, 255, 255, 10 + band * 4));
            painter.drawPath(path);
        }

        QRadialGradient glow(QPointF(area.width() * 0.78, area.height() * 0.3), area.width() * 0.45);
        glow.setColorAt(0.0, QColor(64, 180, 255, 70));
        // Same colour as the centre with alpha 0: the glow fades without a tint, and the area
        // beyond the radius, which takes this last colour, stays unchanged.
        glow.setColorAt(1.0, QColor(64, 180, 255, 0));
        painter.fillRect(area, glow);

        // The mark: a rounded tile with an "M" drawn as one line.
        const QRectF tile(64, 150, 120, 120);
        painter.setBrush(QColor(40, 211, 0));
        painter.drawRoundedRect(tile, 26, 26);
        QPen stroke(Qt::white, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        QPainterPath letter;
        // With the tile spanning 64 to 184 across and 150 to 270 down, the line runs (92, 240),
        // (92, 182), (124, 222), (156, 182), (156, 240).
        letter.moveTo(tile.left() + 28, tile.bottom() - 30);
        letter.lineTo(tile.left() + 28, tile.top() + 32);
        letter.lineTo(tile.center().x(), tile.center().y() + 12);
        letter.lineTo(tile.right() - 28, tile.top() + 32);
        letter.lineTo(tile.right() - 28, tile.bottom() - 30);
        painter.drawPath(letter);

        QFont name(QStringLiteral("Tahoma"));
        name.setPixelSize(84);
        name.setBold(true);
        painter.setFont(name);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(210, 150, 560, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Meltora"));

        QFont line(QStringLiteral("Tahoma"));
        line.setPixelSize(22);
        painter.setFont(line);
        painter.setPen(QColor(200, 222, 245));
        painter.drawText(
            QRectF(214, 262, 560, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("EKAP ihalelerini takip edin"));

        QFont small(QStringLiteral("Tahoma"));
        small.setPixelSize(14);
        painter.setFont(small);
        painter.setPen(QColor(170, 195, 225));
        // Sits just above the progress bar, which the constructor places at the same left edge,
        // 32, and at 469 down.
        painter.drawText(QRectF(32, 440, 300, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Yükleniyor"));
        painter.drawText(QRectF(area.width() - 332, area.height() - 54, 300, 22),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Norvane"));
        return picture;
    }
} // namespace

TFSPLASH::TFSPLASH(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSPLASH"));
    setFixedSize(kSplashSize);
    setFont(design.font(QStringLiteral("Tahoma"), 14));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(splashPicture(kSplashSize));
    // The label covers the whole window, so presses land on it and not on the dialog; the filter
    // passes them to Image1MouseDown().
    Image1->installEventFilter(this);

    // Created after Image1, so it is stacked above the picture.
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setGeometry(design.rect(32, 469, 189, 10));
    cxProgressBar1->setRange(0, 50);
    cxProgressBar1->setValue(0);
    cxProgressBar1->setTextVisible(false);
    cxProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgb(22, 48, 82); }"
                                                 "QProgressBar::chunk { background-color: rgb(40, 211, 0); }"));

    // Left stopped here: the five seconds count from the end of Execute()'s preparations.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, guarded(this, &TFSPLASH::Timer1Timer));

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, guarded(this, &TFSPLASH::Timer2Timer));
    Timer2->start();
}

TFSPLASH::~TFSPLASH() = default;

void TFSPLASH::Execute()
{
    if (FMAIN) {
        const QString version = FMAIN->GetBuildInfoAsString();
        if (FMAIN->lbVersion) {
            FMAIN->lbVersion->setText(QStringLiteral("Versiyon 2020.1 (") + version + QStringLiteral(")"));
        }
        FMAIN->setWindowTitle(QStringLiteral("Meltora"));
        if (FMAIN->dxStatusBar1Panel0) {
            FMAIN->dxStatusBar1Panel0->setText(
                QStringLiteral("Norvane - Meltora (v%1 - %2)").arg(FMAIN->clock().today().year()).arg(version));
        }
        // The maker's update manifest and announcements, without error handlers: a failure shows nothing.
        const QString& site = FMAIN->Sunucular.UreticiSite;
        // The manifest object belongs to the splash, which is a local of
        // RunSplashAndMessageLoop(), so closing the dialog does not destroy it.
        if (!site.isEmpty()) {
            (new UpdateManifest(this))->execute(site);
            if (FDUYURULAR) {
                FDUYURULAR->execute(site);
            }
        }
        FMAIN->SplashFirstSearch();
    }
    Timer1->start();
    // Already running since the constructor; starting it again counts a full second from here.
    Timer2->start();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    exec();
}

int RunSplashAndMessageLoop()
{
    TFSPLASH splash;
    splash.Execute();
    // The splash's loop also ends when the program is told to end: the main loop must not start then.
    if (FMAIN->isTerminating()) {
        return FMAIN->terminationCode();
    }
    FMAIN->showMaximized();
    // Asked again because exit() ends just the loops already running: a request made during the
    // first show would be lost once exec() started.
    if (FMAIN->isTerminating()) {
        return FMAIN->terminationCode();
    }
    return QApplication::exec();
}

void TFSPLASH::Timer1Timer()
{
    // QTimer repeats by default; without the stop it would fire again while the splash waits for
    // another window.
    Timer1->stop();
    QWidget* modal = QApplication::activeModalWidget();
    // The splash is modal itself and is normally the active modal widget, hence the comparison
    // with this.
    if (isVisible() && modal && modal != this) {
        // A message shown over the splash: close once it is dismissed (the window is unblocked).
        m_closeWhenUnblocked = true;
        return;
    }
    close();
}

void TFSPLASH::Timer2Timer()
{
    // Five ticks take the bar from 0 to 50. Ticks go on while the splash waits for a message, and
    // the cap then holds it at 50.
    cxProgressBar1->setValue(std::min(cxProgressBar1->value() + 10, cxProgressBar1->maximum()));
}

void TFSPLASH::Image1MouseDown()
{
    // There is no window handle until the native window exists; the signal goes out either way.
    if (QWindow* window = windowHandle()) {
        window->startSystemMove();
    }
    emit moveRequested();
}

bool TFSPLASH::event(QEvent* event)
{
    if (event->type() == QEvent::WindowUnblocked && m_closeWhenUnblocked) {
        // Cleared first so that one unblocking schedules one close. The close waits for the next
        // loop pass, and Timer1Timer() checks again, so a further modal window puts it off once
        // more.
        m_closeWhenUnblocked = false;
        QTimer::singleShot(0, this, guarded(this, &TFSPLASH::Timer1Timer));
    }
    return QDialog::event(event);
}

bool TFSPLASH::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        runGuarded([this] { Image1MouseDown(); });
        // Consumes the press, whichever button it was, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFSPLASH::keyPressEvent(QKeyEvent* event)
{
    // The splash closes on its timer only.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Escape with reject(), which ends exec() early.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
