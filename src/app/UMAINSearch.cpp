/*
 * Builds the tender list page and runs its searches. The request hands its reply to an adapter
 * bound to the table, and the grid shows that table through a model. A search passes through
 * beginSearch, which takes the grid off the model, then through executeAsync, and ends in a
 * completion or error handler that puts the model back and calls endSearch. A GetTumListe call
 * that finds a search blocked leaves one flag behind, and runQueuedSearch picks it up later. The
 * grid's menu and double click lead to the window's click handlers.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/FilterDocument.h"
#include "app/GridImages.h"
#include "app/TenderTable.h"
#include "app/TenderTableModel.h"
#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "common/Result.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/LargeMenuItem.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalShade.h"
#include "platform/ui/NavBar.h"

namespace
{
    const QString searchPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleArama");
    // Compared with the JSONString field of the first row: a refusal arrives as an ordinary reply,
    // so it reaches the completion handlers and not the error handlers.
    const QString refusal = QStringLiteral("CAPTCHA_REQUIRED");

    // Shared by failed requests and by replies that carry the refusal marker, so the user sees the
    // same message for both.
    void showUnreachable()
    {
        FMAIN->MMD(QStringLiteral("EKAP Suncularına Bağlanılamıyor.\r\nUyarı Devam Ederse Modeminizi Kapatıp Açınız."),
                   mtInformation,
                   mbOK,
                   {QStringLiteral("Tamam")},
                   QStringLiteral("Meltora"));
    }

    // The action belongs to the menu and carries the texts; the widget item is built from the
    // action. Callers keep the returned action and connect to its triggered signal, or give it an
    // icon or submenu afterwards.
    QAction* largeItem(QMenu* menu, const char* name, const QString& caption, const QString& description)
    {
        auto* action = new QWidgetAction(menu);
        action->setObjectName(QString::fromLatin1(name));
        action->setText(caption);
        action->setStatusTip(description);
        auto* item = new LargeMenuItem(action, menu);
        item->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        action->setDefaultWidget(item);
        // A caption or description changed later (per row) shows on the item at once.
        QObject::connect(action, &QAction::changed, item, [item] { item->refresh(); });
        menu->addAction(action);
        return action;
    }
} // namespace

// Needs tabIhaleListe to exist, since the layout and grid become its children. The table, model,
// adapter, request and menu are children of the window and are deleted with it.
void TFMAIN::buildSearchPage()
{
    VTIHALE = new MemTable(this);
    VTIHALE->setObjectName(QStringLiteral("VTIHALE"));
    TenderTable::setUp(*VTIHALE);
    // The hook is set before the table is bound to the adapter, so rows of the first reply already
    // get their favourite flag.
    VTIHALE->setBeforePost([this](MemTable& table, int row) { VTIHALEBeforePost(table, row); });

    DSIHALE = new TenderTableModel(VTIHALE, this);
    DSIHALE->setObjectName(QStringLiteral("DSIHALE"));
    const QList<QIcon>& images = GridImages::imgGrid();
    // Pictures 0 to 3 go in as one group, the same four that the "İhale Türü" choices on the
    // settings page use; the other two are picked by their named positions.
    DSIHALE->setImages(images.mid(0, 4), images.at(GridImages::normalRecord), images.at(GridImages::favourite));

    RRDA_Ihale = new JsonTableAdapter(this);
    RRDA_Ihale->setObjectName(QStringLiteral("RRDA_Ihale"));
    RRDA_Ihale->setTable(VTIHALE);
    RESTRequestIhale = new RestRequest(this);
    RESTRequestIhale->setObjectName(QStringLiteral("RESTRequestIhale"));
    RESTRequestIhale->setMethod(RestRequest::Method::Post);
    RESTRequestIhale->setAccept(QByteArrayLiteral("application/json"));
    RESTRequestIhale->setAcceptCharset(QByteArrayLiteral("utf-8, *;q=0.8"));
    RESTRequestIhale->setConnectTimeout(30000);
    RESTRequestIhale->setReadTimeout(30000);
    RESTRequestIhale->setFailStatusFrom(500);
    RESTRequestIhale->setAdapter(RRDA_Ihale);

    auto* layout = new QVBoxLayout(tabIhaleListe);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new DataGrid(tabIhaleListe);
    grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid->view()->setIconSize(QSize(GridImages::pictureSize(), GridImages::pictureSize()));
    // Both members point to the same grid, so an update bracket or data source set through one
    // also holds for the other.
    cxGrid1 = grid;
    cxGrid1DBTableView1 = grid;
    layout->addWidget(grid);

    // Columns are named by field and looked up with columnOf, so this list does not depend on the
    // model's column order.
    struct Column
    {
        const char* field;
        QString caption;
        int width;
        DataGrid::ColumnKind kind;
    };
    const QList<Column> columns{
        {"FAV", QString(), 53, DataGrid::ColumnKind::IconOnly},
        {"IhaleTipi", QStringLiteral("Türü"), 74, DataGrid::ColumnKind::IconOnly},
        {"IKN", QStringLiteral("İKN"), 108, DataGrid::ColumnKind::Text},
        {"IhaleAdi", QStringLiteral("IhaleAdi"), 594, DataGrid::ColumnKind::Text},
        {"IdareAdi", QStringLiteral("İdare Adı"), 499, DataGrid::ColumnKind::Text},
        {"IdareIlAdi", QStringLiteral("İdare İli"), 128, DataGrid::ColumnKind::Text},
        {"IhaleTarihi", QStringLiteral("İhale Tarihi"), 173, DataGrid::ColumnKind::DateTime},
    };
    // Every model column is hidden first, and the list below shows its own again. A field added to
    // the model therefore stays hidden, at width 130, until it gets an entry in the list.
    for (int column = 0; column < DSIHALE->columnCount(); ++column) {
        grid->setColumnVisible(column, false);
        grid->setColumnDesignWidth(column, 130);
    }
    for (const Column& c : columns) {
        const int column = DSIHALE->columnOf(QString::fromLatin1(c.field));
        grid->setColumnCaption(column, c.caption);
        grid->setColumnDesignWidth(column, c.width);
        grid->setColumnKind(column, c.kind);
        grid->setColumnVisible(column, true);
    }
    grid->setEmptyText(QStringLiteral("<İhale Verisi Bulunamadı>"));
    grid->setNavigatorFormat(QStringLiteral("[RecordIndex] / [RecordCount]"));
    // The column setup is done once, by column number, and is not repeated when a search detaches
    // and re-attaches the model. The grid has to keep it across setDataSource calls.
    grid->setDataSource(DSIHALE);

    ppIhale = new QMenu(this);
    ppIhale->setObjectName(QStringLiteral("ppIhale"));
    ppIhale->addSection(QStringLiteral("İşlem Seçiniz"));
    btFavEkle = largeItem(ppIhale, "btFavEkle", QStringLiteral("Favorilere Ekle"), QString());
    btDetayGoster = largeItem(ppIhale,
                              "btDetayGoster",
                              QStringLiteral("Detayları Göster"),
                              QStringLiteral("İhale detaylarını görmek için tıklayın."));
    btIhaleSonucGoster = largeItem(ppIhale,
                                   "btIhaleSonucGoster",
                                   QStringLiteral("İhale Sonucunu Göster"),
                                   QStringLiteral("İhale sonucunu görmek için tıklayınız. "));
    btTarayicidaAc =
        largeItem(ppIhale,
                  "btTarayicidaAc",
                  QStringLiteral("Tarayıcıda Göster"),
                  QStringLiteral("İhaleye ait dokümanları indirebilmeniz için sizi EKAP'a yönlendireceğiz."));
    btTarayicidaAc->setIcon(popupImage(7));
    ppIhale->addSeparator();
    btAktar = largeItem(ppIhale,
                        "btAktar",
                        QStringLiteral("Dışarı Aktar"),
                        QStringLiteral("Listelenen ihale listesini dışarı aktarmak için tıklayın."));
    auto* exportMenu = new QMenu(ppIhale);
    exportMenu->setObjectName(QStringLiteral("ppAktar"));
    exportMenu->addSection(QStringLiteral("İşlem Seçiniz"));
    btAktarExcel = largeItem(exportMenu,
                             "btAktarExcel",
                             QStringLiteral("XLS, XLSX"),
                             QStringLiteral("Listeyi Excel (xls, xlsx) formatında dışarı aktar.") + QString(54, u' '));
    btAktarPDF = largeItem(
        exportMenu, "btAktarPDF", QStringLiteral("PDF"), QStringLiteral("Listeyi PDF formatında dışarı aktar."));
    // With a submenu attached, btAktar opens the export choices; the actual exports hang on the
    // two actions inside it.
    btAktar->setMenu(exportMenu);
    buildExport();

    connect(btDetayGoster, &QAction::triggered, this, guarded(this, &TFMAIN::btDetayGosterClick));
    connect(btIhaleSonucGoster, &QAction::triggered, this, guarded(this, &TFMAIN::btIhaleSonucGosterClick));
    connect(btTarayicidaAc, &QAction::triggered, this, guarded(this, &TFMAIN::btTarayicidaAcClick));
    connect(grid, &DataGrid::popupRequested, this, guarded(this, &TFMAIN::openGridMenu));
    connect(grid, &DataGrid::cellDoubleClicked, this, guarded(this, &TFMAIN::cxGrid1DBTableView1CellDblClick));
}

// The row is only tested here and not handed to the menu, so the click handlers have to find the
// current record themselves. popup returns at once, and the choice arrives later through the
// action's triggered signal.
void TFMAIN::openGridMenu(const QPoint& globalPos, int row, bool filterRow)
{
    // The menu belongs to the data cells and rows, not to the filter row or empty space.
    if (filterRow || row < 0) {
        return;
    }
    ppIhale->popup(globalPos);
}

// Works on the row before it is posted, so the flag is stored together with the other fields.
// FavList is read at that moment: a later change to it does not reach posted rows through this
// hook.
void TFMAIN::VTIHALEBeforePost(MemTable& table, int row)
{
    TenderTable::setFavouriteFlag(table, row, FavList, m_favouriteLookup);
}

// Reads the settings page's editors as they stand now, so choices not yet saved already count for
// the next search.
Result<QString> TFMAIN::FiltreOlustur() const
{
    return FilterDocument::build(filterInputs(), clock());
}

// The flag covers the whole span from beginSearch to endSearch, including the handler's work after
// the reply. The other two tests catch a request still under way and a busy window opened by
// something else.
bool TFMAIN::isSearchBlocked() const
{
    return m_searchRunning || RESTRequestIhale->isRunning() || (FBAR && FBAR->isShowingModal());
}

// True means the grid is detached inside an open update bracket, and the caller must start the
// request so that a handler can undo this. False means nothing was changed. Pass shade as true
// only with the GetTumListe handlers, because the Execute handlers do not switch the guides off
// again.
bool TFMAIN::beginSearch(bool shade)
{
    if (isSearchBlocked()) {
        return false;
    }
    // Built before anything is detached: a setting that cannot be sent stops the search here.
    const Result<QString> filter = FiltreOlustur();
    if (!filter) {
        showDefaultErrorBox(filter.error());
        return false;
    }
    m_searchRunning = true;
    // The bracket opens before the detach and closes after the handler's re-attach, so the grid's
    // empty state in between falls inside one update.
    cxGrid1DBTableView1->beginUpdate();
    if (shade) {
        ADOMAN->setGuidesActive(true);
    }
    cxGrid1DBTableView1->setDataSource(nullptr);
    // Put together for each search, so a changed server address applies to the next one. The path
    // brings its own leading slash.
    RESTRequestIhale->setUrl(QUrl(Sunucular.EkapServis + searchPath));
    RESTRequestIhale->setBody(*filter, QByteArrayLiteral("application/json"));
    return true;
}

// Leaves m_searchQueued set, because runQueuedSearch clears it once it knows that it can start.
void TFMAIN::endSearch()
{
    m_searchRunning = false;
    if (m_searchQueued) {
        // From the event loop: after this handler's own work, even while its message is up.
        QMetaObject::invokeMethod(this, &TFMAIN::runQueuedSearch, Qt::QueuedConnection);
    }
}

// One flag stands for any number of requests: three calls during a running search lead to one
// search afterwards, with the settings as they are when it starts.
void TFMAIN::queueSearch()
{
    m_searchQueued = true;
    // Held back by another request's busy window: the search follows once that window closes.
    if (FBAR) {
        // UniqueConnection works with a plain member function but not with a wrapped functor, so
        // the slot is connected directly and runQueuedSearch guards itself. The connection stays
        // in place, and later closings find the flag cleared and do nothing.
        connect(FBAR,
                &TFBAR::closed,
                this,
                &TFMAIN::runQueuedSearch,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

// May be called twice for one queued search, from endSearch and from the window's closed signal;
// the second call finds the flag cleared or the search blocked. If it is still blocked the flag
// stays set for the next wake-up.
void TFMAIN::runQueuedSearch()
{
    if (!m_searchQueued || isSearchBlocked()) {
        return;
    }
    // Cleared before the search starts, so that a request made while it runs can set the flag
    // again and is not lost.
    m_searchQueued = false;
    runGuarded([this] { GetTumListe(); });
}

// Searches without guides or busy window. If a search is blocked this one is dropped, not queued.
void TFMAIN::SplashFirstSearch()
{
    if (!beginSearch(false)) {
        return;
    }
    RESTRequestIhale->executeAsync(
        this, guarded(this, &TFMAIN::Execute_OnListCompleted), guarded(this, &TFMAIN::Execute_OnListError));
}

void TFMAIN::Execute_OnListCompleted()
{
    cxGrid1DBTableView1->setDataSource(DSIHALE);
    cxGrid1DBTableView1->endUpdate();
    endSearch();
    // The whole reply's first row, whichever view the table is in.
    const QString first = VTIHALE->rowCount() > 0 ? VTIHALE->fieldText(0, QStringLiteral("JSONString")) : QString();
    // An empty table gives an empty text, which does not match, so a search without results shows
    // no message.
    if (first == refusal) {
        showUnreachable();
    }
}

// Undoes beginSearch just as the completion handler does; without endSearch every later search
// would stay blocked. The error text itself is not shown.
void TFMAIN::Execute_OnListError(const QString& error)
{
    Q_UNUSED(error);
    cxGrid1DBTableView1->setDataSource(DSIHALE);
    cxGrid1DBTableView1->endUpdate();
    endSearch();
    showUnreachable();
}

// Tests for a block before beginSearch, so that a blocked search is queued. A false from
// beginSearch after that means the filter could not be built; the user has already seen why, and
// nothing is queued.
void TFMAIN::GetTumListe()
{
    if (isSearchBlocked()) {
        queueSearch();
        return;
    }
    if (!beginSearch(true)) {
        return;
    }
    // Started before the busy window opens, because it is the handlers that close that window
    // again.
    RESTRequestIhale->executeAsync(
        this, guarded(this, &TFMAIN::GetTumListe_OnCompleted), guarded(this, &TFMAIN::GetTumListe_OnError));
    FBAR->ShowModal();
    CheckNewRec();
}

void TFMAIN::GetTumListe_OnCompleted()
{
    // Closed first, since an open busy window counts as a block and would hold back the search
    // that endSearch may set off.
    FBAR->Close();
    cxGrid1DBTableView1->setDataSource(DSIHALE);
    ADOMAN->setGuidesActive(false);
    cxGrid1DBTableView1->endUpdate();
    endSearch();
    const QString first = VTIHALE->rowCount() > 0 ? VTIHALE->fieldText(0, QStringLiteral("JSONString")) : QString();
    setWindowTitle(first);
    if (first == refusal) {
        showUnreachable();
    }
}

// Takes the same steps back as GetTumListe_OnCompleted, guides included, because beginSearch ran
// with shade on.
void TFMAIN::GetTumListe_OnError(const QString& error)
{
    Q_UNUSED(error);
    FBAR->Close();
    cxGrid1DBTableView1->setDataSource(DSIHALE);
    ADOMAN->setGuidesActive(false);
    cxGrid1DBTableView1->endUpdate();
    endSearch();
    showUnreachable();
}

void TFMAIN::nbihaleListeClick()
{
    VTIHALE->setFiltered(false);
    cxPageControl1->setCurrentIndex(0);
    // "Anladım !" and the tray's "Göster" come here from other pages: the highlight follows the page.
    dxNavBar1->selectItem(nbihaleListe);
    // With rows present this is only a change of page. An empty table starts a search on each
    // call, also when the last search simply found nothing.
    if (VTIHALE->rowCount() == 0) {
        GetTumListe();
    }
}

// Goes through the menu's action, so a double click and "Detayları Göster" end in the same guarded
// handler.
void TFMAIN::cxGrid1DBTableView1CellDblClick(int row, int column, bool filterRow)
{
    Q_UNUSED(column);
    if (filterRow || row < 0) {
        return;
    }
    btDetayGoster->trigger();
}
