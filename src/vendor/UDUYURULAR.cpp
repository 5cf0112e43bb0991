/*
 * Shows announcements as a picture slider with a title and a link button. execute() requests a
 * JSON list, whose rows land in a table; the pictures are then fetched one after another, each
 * finished one starting the next. Row number, slide index and the positions in ArrayOfLink and
 * ArrayOfNote are the same, which holds because pictures are added in row order and loading stops
 * at the first failure. While shown, the dialog filters the main window's events to stay centred
 * on it.
 */
#include "vendor/UDUYURULAR.h"

#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/DesignScale.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/ImageSlider.h"
#include "vendor/VendorHost.h"

TFDUYURULAR* FDUYURULAR = nullptr;

namespace
{
    const QString kCaption = QStringLiteral("Duyurular");
    constexpr int kPictureLimitMs = 60000;
    constexpr qint64 kPictureMaxSize = 16 * 1024 * 1024;
    // The window's sizes are design numbers at 120 pixels per inch.
    constexpr DesignScale design(120);
} // namespace

TFDUYURULAR::TFDUYURULAR(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDUYURULAR"));
    setWindowTitle(kCaption);
    FixedDialog::setUp(this);
    setFixedSize(design.size(801, 620));
    setFont(design.font(QStringLiteral("Tahoma"), 14));

    RESTRequest1 = new RestRequest(this);
    RESTRequest1->setObjectName(QStringLiteral("RESTRequest1"));
    FDMemTable1 = new MemTable(this);
    FDMemTable1->setObjectName(QStringLiteral("FDMemTable1"));
    for (const char* field : {"Image", "Link", "Content"}) {
        FDMemTable1->addTextField(QString::fromLatin1(field), 255);
    }
    RESTResponseDataSetAdapter1 = new JsonTableAdapter(this);
    RESTResponseDataSetAdapter1->setRootElement(QStringLiteral("Item"));
    RESTResponseDataSetAdapter1->setTable(FDMemTable1);
    // Completes the chain: the request's answer goes through the adapter, which reads from the
    // element "Item", into the table.
    RESTRequest1->setAdapter(RESTResponseDataSetAdapter1);

    // The pictures: any status, the body decides.
    m_picture = new RestRequest(this);
    m_picture->setAccept(QByteArrayLiteral("image/png"));
    m_picture->setConnectTimeout(kPictureLimitMs);
    m_picture->setReadTimeout(kPictureLimitMs);
    m_picture->setFailStatusFrom(0);
    m_picture->setMaxReplySize(kPictureMaxSize);

    dxImageSlider1 = new ImageSlider(this);
    dxImageSlider1->setObjectName(QStringLiteral("dxImageSlider1"));
    // Has to follow setFixedSize(), since rect() takes the dialog's size at this moment; the
    // slider then covers the whole client area.
    dxImageSlider1->setGeometry(rect());
    dxImageSlider1->setAnimationTime(700);
    dxImageSlider1->setThumbnailSize(design.size(75, 63));
    dxImageSlider1->setThumbnailIndent(design.pixels(6));
    dxImageSlider1->setCursor(Qt::PointingHandCursor);
    connect(dxImageSlider1, &ImageSlider::currentChanged, this, &TFDUYURULAR::dxImageSlider1Change);

    btIncele = new QPushButton(QStringLiteral("İncelemek için tıklayın"), this);
    btIncele->setObjectName(QStringLiteral("btIncele"));
    btIncele->setGeometry(design.rect(630, 458, 159, 31));
    btIncele->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could open the
    // link.
    btIncele->setAutoDefault(false);
    // The button lies over the slider, which fills the window, so it must stay on top to be seen
    // and clicked.
    btIncele->raise();
    connect(btIncele, &QPushButton::clicked, this, &TFDUYURULAR::btInceleClick);
}

TFDUYURULAR::~TFDUYURULAR() = default;

void TFDUYURULAR::execute(const QString& site)
{
    // Kept because the picture addresses are built from it later, after the list has arrived.
    m_site = site;
    RESTRequest1->setUrl(VendorHost::fileUrl(site, QStringLiteral("/Upd/mlt/"), QStringLiteral("slider.json")));
    RESTRequest1->executeAsync(this, guarded(this, &TFDUYURULAR::Execute_OnAnnouncements));
}

void TFDUYURULAR::Execute_OnAnnouncements()
{
    // Stops a picture still loading for an earlier list, whose handler would otherwise write its
    // row into the new arrays.
    m_picture->abort();
    if (RESTRequest1->response().statusCode != 200) {
        // Another answer brings no announcements, and so no window.
        FDMemTable1->clear();
        return;
    }
    const int rows = FDMemTable1->rowCount();
    // Sized in advance because fetchPicture() assigns by index. Rows whose picture has not arrived
    // keep empty texts.
    ArrayOfLink = QStringList(rows, QString());
    ArrayOfNote = QStringList(rows, QString());
    imgColl.clear();
    dxImageSlider1->clear();
    // Reset after the slider is cleared, so a title or tooltip set by a change signal during the
    // clearing does not remain.
    setWindowTitle(kCaption);
    btIncele->setToolTip(QString());
    fetchPicture(0);
}

void TFDUYURULAR::fetchPicture(int row)
{
    // Ends the chain, and covers an empty list too: with 3 rows the calls run for 0, 1 and 2, and
    // the one for 3 returns here.
    if (row >= FDMemTable1->rowCount()) {
        return;
    }
    const QString image = FDMemTable1->fieldText(row, QStringLiteral("Image"));
    m_picture->setUrl(VendorHost::fileUrl(m_site, QStringLiteral("/Upd/mlt/bbImg/"), image));
    // No error handler: a picture that fails ends the loading there.
    m_picture->executeAsync(this, [this, row] {
        runGuarded([this, row] {
            QImage picture;
            // PNG only: left to guess, the reader would take other formats too.
            if (!picture.loadFromData(m_picture->response().body, "PNG")) {
                return;
            }
            // The pictures are made for the window: their pixels are design pixels as well.
            picture.setDevicePixelRatio(design.designPixelsPerPixel());
            // The entries first: the slider names its first slide at once.
            ArrayOfLink[row] = FDMemTable1->fieldText(row, QStringLiteral("Link"));
            ArrayOfNote[row] = FDMemTable1->fieldText(row, QStringLiteral("Content"));
            imgColl.append(picture);
            dxImageSlider1->addImage(picture);
            // Runs from the completion handler, so only one picture loads at a time and m_picture
            // can be used again. Its response must be read before this call, which starts the next
            // request on the same object.
            fetchPicture(row + 1);
        });
    });
}

bool TFDUYURULAR::isLoadingPictures() const
{
    return m_picture->isRunning();
}

void TFDUYURULAR::dxImageSlider1Change()
{
    const int i = dxImageSlider1->currentIndex();
    // value() gives an empty text for an index outside the list, such as -1 for no slide, so title
    // and link then fall back to their defaults.
    const QString note = TextUtils::trimControl(ArrayOfNote.value(i));
    const QString link = TextUtils::trimControl(ArrayOfLink.value(i));
    setWindowTitle(note.isEmpty() ? kCaption : note);
    // The tooltip is also where the current link is stored: btInceleClick() opens whatever text
    // stands here. A slide without a link gets the main window's UreticiSite.
    btIncele->setToolTip(link.isEmpty() ? (FMAIN ? FMAIN->Sunucular.UreticiSite : QString()) : link);
}

void TFDUYURULAR::btInceleClick()
{
    if (FMAIN) {
        FMAIN->OpenLink(btIncele->toolTip());
    }
}

void TFDUYURULAR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is restored
    // after being minimised. Only a show made by the program attaches the filter, and hideEvent()
    // removes it under the same condition.
    if (!event->spontaneous() && FMAIN) {
        FMAIN->installEventFilter(this);
        centreOnMainWindow();
    }
}

void TFDUYURULAR::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous() && FMAIN) {
        FMAIN->removeEventFilter(this);
    }
}

bool TFDUYURULAR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FMAIN && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        centreOnMainWindow();
    }
    // The main window's events are only observed: the base class's result is returned, so a move
    // or resize still reaches the main window.
    return QDialog::eventFilter(watched, event);
}

void TFDUYURULAR::centreOnMainWindow()
{
    if (!FMAIN || !FMAIN->isVisible()) {
        return;
    }
    QRect frame = frameGeometry();
    // Works with frame rectangles on both sides, as move() also places a window by its frame; the
    // title bars are thus part of the centring.
    frame.moveCenter(FMAIN->frameGeometry().center());
    move(frame.topLeft());
}
