// The announcement list and its pictures from the fake maker's host, the window with its slider, and
// the slider on its own.
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/UMAIN.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/ImageSlider.h"
#include "support/FakeServicesSupport.h"
#include "support/TestDesktop.h"
#include "support/TestSupport.h"
#include "vendor/UDUYURULAR.h"

using TestSupport::onNextModal;
using TestSupport::waitFor;

namespace
{
    const QString kList = QStringLiteral("/Upd/mlt/slider.json");

    // A null QString becomes an empty JSON string, so "Link" and "Content" are present in each row
    // made here, though perhaps empty.
    QJsonObject item(const QString& image, const QString& link = QString(), const QString& note = QString())
    {
        return QJsonObject{
            {QStringLiteral("Image"), image}, {QStringLiteral("Link"), link}, {QStringLiteral("Content"), note}};
    }

    // Writes the "Item" key even for an empty array. A body without that key has to be spelled out
    // by hand, as the "no Item" row does.
    QByteArray list(const QJsonArray& items)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("Item"), items}}).toJson(QJsonDocument::Compact);
    }

    QImage filled(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
} // namespace

// Each test drives the real windows against the fake host: init() builds a fresh set, load() asks
// for the list and waits, and the checks read FDUYURULAR's tables, lists and slider. The modal
// window blocks its caller, so its checks run in a callback that is handed to onNextModal before
// the window opens. The last test needs no host and works on a bare ImageSlider.
class TestAnnouncements final : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the windows go first, then the host and the desktop,
    // and the folder the desktop works in goes last. Keep this order when adding members.
    QTemporaryDir m_dir;
    std::unique_ptr<TestSupport::TestDesktop> m_desktop;
    FakeServices m_services;
    std::unique_ptr<AppWindows> m_windows;

    // Needs the windows that init() makes. Qt Test runs a data function before init(), so the
    // tables write "HOME" and the test functions put this value in its place.
    QString site() const { return FMAIN->Sunucular.UreticiSite; }

    /** Asks for the list (`body` as its answer; the host's own when null) and waits for the pictures. */
    bool load(const QByteArray& body = QByteArray(), int status = 200)
    {
        // Null and empty differ here: only a null body leaves the host's answer alone, and
        // `status` is then ignored.
        if (!body.isNull()) {
            m_services.setResponse(kList, status, body);
        }
        FDUYURULAR->execute(site());
        // Both conditions are needed. The names of the pictures come from the list, so while the
        // list is still on its way no picture is loading yet, and the second condition alone would
        // end the wait too early.
        return waitFor([] { return !FDUYURULAR->RESTRequest1->isRunning() && !FDUYURULAR->isLoadingPictures(); });
    }

    // The file names of the pictures asked for, in the order the host recorded them:
    // "/Upd/mlt/bbImg/duyuru1.png" gives "duyuru1.png". The folder is lost here, so loading()
    // checks the full paths separately.
    QStringList pictureRequests() const
    {
        QStringList names;
        for (const RecordedRequest& request : m_services.requests(QStringLiteral("/Upd/mlt/bbImg/"))) {
            names << request.path.section(u'/', -1);
        }
        return names;
    }

private slots:
    // The order matters: the host must be running before the ini file is written from it, and the
    // ini file must lie in the program folder before init() makes the first windows.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_desktop = std::make_unique<TestSupport::TestDesktop>(m_dir.path());
        m_desktop->setHandler(QStringLiteral("text/html"));
        QString error;
        QVERIFY2(TestSupport::startTrusted(m_services, &error), qPrintable(error));
        TestSupport::writeMeltoraIni(m_services, m_desktop->programFolder());
    }

    // The host and the desktop live through the whole run, so their records are emptied before
    // each row; otherwise the request and launch checks would count those of earlier rows. The
    // windows come last, so whatever they cause is recorded afresh.
    void init()
    {
        m_services.clearFailures();
        m_services.clearRequests();
        m_desktop->clearLaunches();
        m_windows = std::make_unique<AppWindows>();
    }

    void cleanup() { m_windows.reset(); }

    // Pictures are fetched one after another, and the first failure ends the series. With the
    // second of three missing, the host sees two requests, the third picture is never asked for,
    // and one slide remains. The rows of the table stay at three all the same.
    void loading_data()
    {
        QTest::addColumn<QByteArray>("body"); // null: the host's own list
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("requested");
        QTest::addColumn<int>("slides");
        QTest::newRow("the host's list") << QByteArray() << 200 << 3
                                         << QStringList{"duyuru1.png", "duyuru2.png", "duyuru3.png"} << 3;
        QTest::newRow("the second picture missing")
            << list({item("duyuru1.png", "", "bir"), item("eksik.png", "", "iki"), item("duyuru3.png", "", "üç")})
            << 200 << 3 << QStringList{"duyuru1.png", "eksik.png"} << 1;
        QTest::newRow("a JPEG picture") << list(
            {item("duyuru1.png", "", "bir"), item("resim.jpg", "", "iki"), item("duyuru3.png", "", "üç")})
                                        << 200 << 3 << QStringList{"duyuru1.png", "resim.jpg"} << 1;
        // A failure at the very first picture leaves two rows and no slide: the case in which
        // loading() expects the window to open with its default caption and no hint.
        QTest::newRow("the first picture missing")
            << list({item("eksik.png", "https://a.example/", "bir"), item("duyuru1.png")}) << 200 << 2
            << QStringList{"eksik.png"} << 0;
        QTest::newRow("an empty Item") << list({}) << 200 << 0 << QStringList() << 0;
        // The key is "Items" here, not "Item", so the answer is valid JSON that yields no rows.
        QTest::newRow("no Item") << QByteArray(R"({"Items":[{"Image":"duyuru1.png"}]})") << 200 << 0 << QStringList()
                                 << 0;
        // The body is a good list, and still no row may come of it: the status decides before the
        // content does.
        QTest::newRow("status 404") << list({item("duyuru1.png")}) << 404 << 0 << QStringList() << 0;
        // A "." or ".." part would name another file on the host: a failure, asked for nowhere.
        QTest::newRow("parent steps in a picture's name")
            << list({item("duyuru1.png"), item("../../../duyuru2.png"), item("duyuru3.png")}) << 200 << 3
            << QStringList{"duyuru1.png"} << 1;
        QTest::newRow("a dot step in a picture's name")
            << list({item("duyuru1.png"), item("alt/./duyuru2.png"), item("duyuru3.png")}) << 200 << 3
            << QStringList{"duyuru1.png"} << 1;
    }

    // Follows one answer through all its stages: the table's rows, the requests for pictures, the
    // slides, the note and link entries, and at last whether the window opens.
    void loading()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, rows);
        QFETCH(int, slides);
        QVERIFY(load(body, status));
        QCOMPARE(FDUYURULAR->FDMemTable1->rowCount(), rows);
        QTEST(pictureRequests(), "requested");
        // Nothing but the list and the pictures is asked of the host.
        for (const RecordedRequest& request : m_services.requests(QStringLiteral("/"))) {
            QVERIFY2(request.path == kList || request.path.startsWith(QStringLiteral("/Upd/mlt/bbImg/")),
                     qPrintable(request.path));
        }
        QCOMPARE(FDUYURULAR->imgColl.size(), slides);
        QCOMPARE(FDUYURULAR->dxImageSlider1->count(), slides);
        // One entry per row; only the rows whose picture loaded have theirs.
        QCOMPARE(FDUYURULAR->ArrayOfNote.size(), rows);
        QCOMPARE(FDUYURULAR->ArrayOfLink.size(), rows);
        // The slides come from the leading rows, since loading stops at the first failure, so
        // comparing the row with the number of pictures tells whether it has a slide. With the
        // second picture missing, row 0 must hold "bir", and rows 1 and 2 must hold empty texts
        // although the table has notes for them.
        for (int row = 0; row < rows; ++row) {
            const auto field = [row](const char* name) {
                return row < FDUYURULAR->imgColl.size()
                           ? FDUYURULAR->FDMemTable1->fieldText(row, QString::fromLatin1(name))
                           : QString();
            };
            QCOMPARE(FDUYURULAR->ArrayOfNote.at(row), field("Content"));
            QCOMPARE(FDUYURULAR->ArrayOfLink.at(row), field("Link"));
        }

        // The row count alone decides whether the window opens.
        bool opened = false;
        QString caption;
        QString hint;
        // Declared after the variables that the callback captures by reference, so it is destroyed
        // before them.
        QObject scope;
        onNextModal(
            [&](QWidget* modal) {
                opened = modal == FDUYURULAR;
                caption = FDUYURULAR->windowTitle();
                hint = FDUYURULAR->btIncele->toolTip();
                modal->close();
            },
            3000,
            &scope);
        // Returns only after the callback has closed the window, so `opened`, `caption` and `hint`
        // can be compared right away. With no rows it must return without showing anything.
        FMAIN->WMShowAnnouncements();
        QCOMPARE(opened, rows > 0);
        // With slides the caption and the hint come from the current one, which captionAndHint()
        // covers; only the bare window is checked here.
        if (opened && slides == 0) {
            QCOMPARE(caption, QStringLiteral("Duyurular"));
            QCOMPARE(hint, QString());
        }
    }

    // Two rules meet in these rows: values are cut to 255 characters, and what is shown is
    // trimmed, with a default in place of a blank text. In the last row the link has 18 + 300
    // characters, of which the first 18 and 237 of the x's remain.
    void captionAndHint_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint"); // "HOME": the maker's home page
        QTest::newRow("as given") << "Yeni sürüm"
                                  << "https://a.example/x"
                                  << "Yeni sürüm"
                                  << "https://a.example/x";
        QTest::newRow("padded") << " \t Yeni sürüm \r\n"
                                << "  https://a.example/x\t"
                                << "Yeni sürüm"
                                << "https://a.example/x";
        QTest::newRow("blank note, empty link") << "   " << QString() << "Duyurular"
                                                << "HOME";
        QTest::newRow("blank link") << "Not"
                                    << " \t "
                                    << "Not"
                                    << "HOME";
        QTest::newRow("300 characters cut to 255")
            << QString(300, u'n') << "https://a.example/" + QString(300, u'x') << QString(255, u'n')
            << ("https://a.example/" + QString(300, u'x')).left(255);
    }

    // The first slide becomes current as soon as it is loaded, so the caption and the hint are
    // already set before the window has ever been shown.
    void captionAndHint()
    {
        QFETCH(QString, note);
        QFETCH(QString, link);
        QFETCH(QString, hint);
        QVERIFY(load(list({item("duyuru1.png", link, note)})));
        QCOMPARE(FDUYURULAR->dxImageSlider1->currentIndex(), 0);
        QTEST(FDUYURULAR->windowTitle(), "caption");
        QCOMPARE(FDUYURULAR->btIncele->toolTip(), hint == QLatin1String("HOME") ? site() : hint);
        // The entries keep the values as the table holds them: cut, not trimmed.
        QCOMPARE(FDUYURULAR->ArrayOfNote.first(), note.left(255));
        QCOMPARE(FDUYURULAR->ArrayOfLink.first(), link.left(255));
    }

    // The window opens with the slides loaded so far; the later ones join it while it is up.
    void windowOpensWithTheSlidesSoFar()
    {
        // Holding back the second picture makes a stretch of time in which exactly one slide
        // exists. The third waits behind it, as pictures load in turn.
        m_services.setFailure(QStringLiteral("/Upd/mlt/bbImg/duyuru2.png"), FakeServices::Failure::Slow, 1500);
        // Not through load(), which would wait for all the pictures and so miss the state wanted
        // here.
        FDUYURULAR->execute(site());
        QVERIFY(waitFor([] { return FDUYURULAR->imgColl.size() == 1; }));
        // Set only after the last check in the callback, so it stays false if the window never
        // opened or a check made the callback return early.
        bool stepped = false;
        onNextModal([&](QWidget* modal) {
            QCOMPARE(modal, FDUYURULAR);
            ImageSlider* slider = FDUYURULAR->dxImageSlider1;
            // 801 × 620 at the window's 120 pixels per inch.
            QCOMPARE(FDUYURULAR->size(), QSize(641, 496));
            // Equal limits mean that the window has a fixed size.
            QCOMPARE(FDUYURULAR->minimumSize(), FDUYURULAR->maximumSize());
            // The slider fills the whole window and the button lies on top of it: its right edge
            // is at 504 + 127 = 631 of 641 pixels.
            QCOMPARE(slider->geometry(), FDUYURULAR->rect());
            QCOMPARE(slider->animationTime(), 700);
            QCOMPARE(slider->thumbnailSize(), QSize(60, 50));
            QCOMPARE(slider->thumbnailIndent(), 5);
            QCOMPARE(slider->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(FDUYURULAR->btIncele->geometry(), QRect(504, 366, 127, 25));
            QCOMPARE(FDUYURULAR->btIncele->text(), QStringLiteral("İncelemek için tıklayın"));
            QCOMPARE(FDUYURULAR->btIncele->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(FDUYURULAR->btIncele->isVisible());

            QCOMPARE(slider->count(), 1);
            QCOMPARE(FDUYURULAR->windowTitle(), QStringLiteral("Meltora 4.0.0.4 yayında"));
            // This wait runs inside the modal window, so the events that bring the other pictures
            // must still be handled there. Their arrival may not move the current slide away from
            // the first.
            QVERIFY(waitFor([slider] { return slider->count() == 3; }));
            QCOMPARE(slider->currentIndex(), 0);

            QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, slider->thumbnailRect(1).center());
            // The index, the caption and the hint change at the click, while the animation towards
            // the new slide is still running.
            QCOMPARE(slider->currentIndex(), 1);
            QVERIFY(slider->isAnimating());
            QCOMPARE(FDUYURULAR->windowTitle(), QStringLiteral("Yeni sürümde ihale sonuçları daha hızlı"));
            QCOMPARE(FDUYURULAR->btIncele->toolTip(), site());
            // The animation takes 700 ms, so the limit of 3000 leaves ample room on a slow
            // machine.
            QVERIFY(waitFor([slider] { return !slider->isAnimating(); }, 3000));

            QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, slider->nextArrowRect().center());
            QCOMPARE(slider->currentIndex(), 2);
            QCOMPARE(FDUYURULAR->windowTitle(), QStringLiteral("Duyurular"));
            QVERIFY(FDUYURULAR->btIncele->toolTip().endsWith(QStringLiteral("/kvkk.html")));
            stepped = true;
            modal->close();
        });
        FMAIN->WMShowAnnouncements();
        QVERIFY(stepped);
    }

    // Centred on the main window as it stands: also when the window manager gives the main window
    // its maximised place only after the announcements have opened (its first showing opens them).
    void windowStaysCentredOnTheMainWindow()
    {
        QVERIFY(load());
        FMAIN->setGeometry(100, 80, 900, 700);
        QList<QPoint> offsets;
        // Must be set up before show(), because showing the main window is what brings up the
        // announcements.
        onNextModal([&](QWidget* modal) {
            QCOMPARE(modal, FDUYURULAR);
            const auto offset = [modal] { return modal->frameGeometry().center() - FMAIN->frameGeometry().center(); };
            offsets << offset();
            // Moves and resizes the main window under the open announcements. The events have to
            // be processed before the second offset is taken, or it could show the place from
            // before the move.
            FMAIN->setGeometry(0, 0, 1600, 1000);
            QCoreApplication::processEvents();
            offsets << offset();
            modal->close();
        });
        FMAIN->show();
        QVERIFY(waitFor([&] { return offsets.size() == 2 && !FDUYURULAR->isVisible(); }));
        // Whole pixels: a centre may lie half a pixel off.
        for (const QPoint& offset : std::as_const(offsets)) {
            // A main window 900 pixels wide at x = 100 has its middle at 549.5, which
            // QRect::center() gives as 549. The limit of 2 allows one pixel of such rounding on
            // each axis.
            QVERIFY2(offset.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        }

        // Once it has closed, the main window's moves leave it where it was.
        const QPoint closedAt = FDUYURULAR->pos();
        // The window follows the main window only while it is open; a hidden one must keep its
        // position.
        FMAIN->move(40, 30);
        QCoreApplication::processEvents();
        QCOMPARE(FDUYURULAR->pos(), closedAt);
        FMAIN->hide();
    }

    void inceleOpensTheLink_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("opened"); // "HOME": the maker's home page; empty: nothing
        QTest::newRow("the slide's link")
            << list({item("duyuru1.png", " https://duyuru.example/a?b=1 ", "n")}) << "https://duyuru.example/a?b=1";
        QTest::newRow("an empty link: the home page") << list({item("duyuru1.png", "", "n")}) << "HOME";
        // The row has a link, but without its picture it gets no slide, and the button goes by the
        // current slide.
        QTest::newRow("no slide: nothing") << list({item("eksik.png", "https://duyuru.example/", "n")}) << QString();
    }

    void inceleOpensTheLink()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, opened);
        QVERIFY(load(body));
        FDUYURULAR->btIncele->click();
        if (opened.isEmpty()) {
            // Nothing signals that a launch did not happen, so the test gives a late one 300 ms to
            // turn up.
            QTest::qWait(300);
            QCOMPARE(m_desktop->launches(), QStringList());
            return;
        }
        // The desktop's record has the link in square brackets. Comparing the whole list also
        // proves that one click makes one launch, and that the blanks around the link are gone.
        const QString expected = QLatin1Char('[') + (opened == QLatin1String("HOME") ? site() : opened) + u']';
        QVERIFY(waitFor([this] { return !m_desktop->launches().isEmpty(); }));
        QCOMPARE(m_desktop->launches(), QStringList{expected});
    }

    // Pictures at their own size: a small one is not stretched, a large one is cut, not shrunk.
    void sliderShowsPicturesAtTheirOwnSize()
    {
        ImageSlider slider;
        // The height is the sum of its parts: 300 for the picture, 63 for the thumbnails and a gap
        // of 6 above and below them, 375 in all. That leaves the picture area of 400 x 300 checked
        // below.
        slider.resize(400, 300 + 63 + 2 * 6);
        QSignalSpy changes(&slider, &ImageSlider::currentChanged);
        QCOMPARE(slider.currentIndex(), -1);
        slider.addImage(filled(QSize(100, 60), Qt::red));
        slider.addImage(filled(QSize(900, 700), Qt::blue));
        // Two pictures, but one signal: the first takes the index from -1 to 0, and the second
        // leaves it there.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toInt(), 0);
        QCOMPARE(slider.pictureArea(), QRect(0, 0, 400, 300));

        QImage shot = slider.grab().toImage();
        const QPoint centre = slider.pictureArea().center();
        QCOMPARE(shot.pixelColor(centre), QColor(Qt::red));
        // The red picture reaches 50 pixels to each side of the centre and 30 up and down, so
        // points 60 to the right and 40 below must show the background.
        QVERIFY(shot.pixelColor(centre + QPoint(60, 0)) != QColor(Qt::red));
        QVERIFY(shot.pixelColor(centre + QPoint(0, 40)) != QColor(Qt::red));
        // The thumbnails keep their pictures' proportions within 75 x 63.
        const QRect first = slider.thumbnailRect(0);
        QCOMPARE(first.size(), QSize(75, 63));
        QCOMPARE(first.top(), 300 + 6);
        QCOMPARE(shot.pixelColor(first.center()), QColor(Qt::red));
        // QRect::right() is the last column inside the rectangle, hence the + 1 before the gap of
        // 6.
        QCOMPARE(slider.thumbnailRect(1).left(), first.right() + 1 + 6);

        slider.setAnimationTime(100);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &right);
        QCOMPARE(slider.currentIndex(), 1);
        // During the animation the shot could catch a state between the two pictures.
        QVERIFY(waitFor([&] { return !slider.isAnimating(); }, 2000));
        shot = slider.grab().toImage();
        QCOMPARE(shot.pixelColor(centre), QColor(Qt::blue));
        // Shrunk to fit, 900 x 700 would become about 385 x 300 and leave some 7 pixels free at
        // either side. Blue in these two corners therefore shows that the picture was cut.
        QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(398, 298), QColor(Qt::blue));

        // No wrapping round at the end; the arrows and keys go back.
        QCoreApplication::sendEvent(&slider, &right);
        QCOMPARE(slider.currentIndex(), 1);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, slider.previousArrowRect().center());
        QCOMPARE(slider.currentIndex(), 0);
        // The three changes are 0 on adding, 1 by the key and 0 by the arrow; the key press at the
        // end of the row added none. Counted before clear(), which changes the index once more.
        QCOMPARE(changes.size(), 3);
        slider.clear();
        QCOMPARE(slider.currentIndex(), -1);
        QVERIFY(slider.previousArrowRect().isEmpty());
    }
};

QTEST_MAIN(TestAnnouncements)
#include "TestAnnouncements.moc"
