#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

class ImageSlider;
class JsonTableAdapter;
class MemTable;
class QPushButton;
class RestRequest;

/**
 * The announcement window: the maker's announcements as a picture slider whose caption shows the
 * current slide's note and whose button opens its link.
 *
 * It owns the list request. The pictures are fetched after the list, one after another in row order
 * and without blocking the event loop; the loading stops at the first picture that fails, so slide i
 * always belongs to entry i of ArrayOfLink and ArrayOfNote. Pictures that arrive while the window is
 * up join the slider.
 *
 * While it is up it stays centred on the main window, which may still be taking its maximised size
 * from the window manager when the window opens.
 */
class TFDUYURULAR final : public QDialog
{
    Q_OBJECT

public:
    explicit TFDUYURULAR(QWidget* parent = nullptr);
    ~TFDUYURULAR() override;

    /** Asks the host `site` for the announcement list, without an error handler: a failure shows nothing. */
    void execute(const QString& site);
    /** The list request's completion: starts the pictures' loading. */
    void Execute_OnAnnouncements();
    void dxImageSlider1Change();
    void btInceleClick();
    /** True from the list's answer until the last picture has come or the loading has stopped. */
    bool isLoadingPictures() const;

    RestRequest* RESTRequest1 = nullptr;
    JsonTableAdapter* RESTResponseDataSetAdapter1 = nullptr;
    /** One row per announcement (`Image`, `Link`, `Content`, each cut to 255 characters). */
    MemTable* FDMemTable1 = nullptr;
    /** One entry per table row; an entry stays empty while its row has not been loaded. */
    QStringList ArrayOfLink;
    QStringList ArrayOfNote;
    /** The loaded pictures, in row order. */
    QList<QImage> imgColl;

    ImageSlider* dxImageSlider1 = nullptr;
    QPushButton* btIncele = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fetchPicture(int row);
    /** Centres the window on the main window's frame. */
    void centreOnMainWindow();

    RestRequest* m_picture = nullptr;
    QString m_site;
};

extern TFDUYURULAR* FDUYURULAR;
