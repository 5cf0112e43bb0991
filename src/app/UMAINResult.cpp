/*
 * Runs the page that looks up a tender's result by its number. buildResultPage creates the
 * widgets, the request and the table QIHALESONUC, and must come before the other methods. A query
 * validates the number, empties the page and starts the request; its completion handler lists one
 * lot per table row in edKisimlar. Choosing a lot leads to populateForm, which parses that row's
 * XML into XMLDoc, fills m_resultPage from it and copies that to the widgets. m_resultGeneration
 * ties each reply to its query, so a late reply of an overtaken query is dropped.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "app/IknPath.h"
#include "app/ResultWidgets.h"
#include "app/TenderDate.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/os/Clock.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/NavBar.h"

namespace
{
    const QString resultPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/SonucIlanlari/");

    QLineEdit* readOnlyText(QWidget* parent, const char* name)
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QString::fromLatin1(name));
        editor->setReadOnly(true);
        return editor;
    }

    CurrencyEdit* currency(QWidget* parent, const char* name)
    {
        auto* editor = new CurrencyEdit(parent);
        editor->setObjectName(QString::fromLatin1(name));
        return editor;
    }
} // namespace

// Needs tabIhaleSorgula to exist already. The signals are connected at the very end, so setting up
// the lot list does not run its change handler on groups that are not there yet.
void TFMAIN::buildResultPage()
{
    QIHALESONUC = new MemTable(this);
    QIHALESONUC->setObjectName(QStringLiteral("QIHALESONUC"));
    QIHALESONUC->addTextField(QStringLiteral("IlanHtml"), 32000);
    QIHALESONUC->addTextField(QStringLiteral("IlanTarihi"), 255);
    QIHALESONUC->addTextField(QStringLiteral("IlanTipi"), 255);
    // Of the four columns, this is the one the lot list and the form are read from.
    QIHALESONUC->addTextField(QStringLiteral("IlanXml"), 32000);

    RESTResponseIhaleSonucAdapter = new JsonTableAdapter(this);
    RESTResponseIhaleSonucAdapter->setTable(QIHALESONUC);
    RESTRequestIhaleSonuc = new RestRequest(this);
    RESTRequestIhaleSonuc->setObjectName(QStringLiteral("RESTRequestIhaleSonuc"));
    RESTRequestIhaleSonuc->setMethod(RestRequest::Method::Get);
    RESTRequestIhaleSonuc->setAccept(QByteArrayLiteral("application/json"));
    // Statuses from 500 up go to the error handler, which shows nothing. A lower one, such as 404,
    // counts as a completed answer and gets the "not published" message if it leaves the table
    // without rows.
    RESTRequestIhaleSonuc->setFailStatusFrom(500);
    RESTRequestIhaleSonuc->setAdapter(RESTResponseIhaleSonucAdapter);

    auto* pageLayout = new QVBoxLayout(tabIhaleSorgula);
    auto* scroll = new QScrollArea(tabIhaleSorgula);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    pageLayout->addWidget(scroll);
    auto* dxLayoutControl2 = new QWidget(scroll);
    dxLayoutControl2->setObjectName(QStringLiteral("dxLayoutControl2"));
    scroll->setWidget(dxLayoutControl2);
    auto* column = new QVBoxLayout(dxLayoutControl2);

    // The input group.
    auto* input = new CollapsibleGroup(QStringLiteral("İhale Bilgilerini Giriniz"), dxLayoutControl2);
    // Without its button the user cannot collapse the group that holds the number and the lot
    // list.
    input->collapseButton()->hide();
    auto* numberRow = new QWidget(input);
    auto* numberLayout = new QHBoxLayout(numberRow);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    numberLayout->addWidget(new QLabel(QStringLiteral("İKN Yılı / Sayısı"), numberRow));
    edISNO = new QLineEdit(numberRow);
    edISNO->setObjectName(QStringLiteral("edISNO"));
    edISNO->setPlaceholderText(QStringLiteral("Örnek : 2020/123456"));
    edISNOErrorIcon =
        edISNO->addAction(style()->standardIcon(QStyle::SP_MessageBoxCritical), QLineEdit::TrailingPosition);
    edISNOErrorIcon->setObjectName(QStringLiteral("edISNOErrorIcon"));
    edISNOErrorIcon->setVisible(false);
    numberLayout->addWidget(edISNO, 1);
    btIhaleSorgula =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Sorgula"), numberRow);
    btIhaleSorgula->setObjectName(QStringLiteral("btIhaleSorgula"));
    numberLayout->addWidget(btIhaleSorgula);
    input->addItem(numberRow);

    edKisimlar = new QComboBox(input);
    edKisimlar->setObjectName(QStringLiteral("edKisimlar"));
    // Being editable lets the user type a lot's name, while NoInsert keeps typed text from
    // becoming an item. populateForm relies on that, as item i has to stand for table row i.
    edKisimlar->setEditable(true);
    edKisimlar->setInsertPolicy(QComboBox::NoInsert);
    edKisimlar->setMaxVisibleItems(8);
    edKisimlar->lineEdit()->setPlaceholderText(QStringLiteral("Kısım Seçiniz"));
    edKisimlar->setCurrentIndex(-1);
    auto* kisimlarItem = new QWidget(input);
    auto* kisimlarLayout = new QHBoxLayout(kisimlarItem);
    kisimlarLayout->setContentsMargins(0, 0, 0, 0);
    kisimlarLayout->addWidget(new QLabel(QStringLiteral("Kısımlar"), kisimlarItem));
    kisimlarLayout->addWidget(edKisimlar, 1);
    input->addItem(kisimlarItem);
    column->addWidget(input);

    // The four result groups.
    lgKisimlar = new QWidget(dxLayoutControl2);
    lgKisimlar->setObjectName(QStringLiteral("lgKisimlar"));
    auto* groups = new QVBoxLayout(lgKisimlar);
    groups->setContentsMargins(0, 0, 0, 0);
    // Takes the member pointer by reference and sets it, so the lines after each call can use the
    // member as parent. The order of the calls is the order of the groups on the page.
    const auto group = [&](CollapsibleGroup*& target, const QString& caption, const char* name) {
        target = new CollapsibleGroup(caption, lgKisimlar);
        target->setObjectName(QString::fromLatin1(name));
        groups->addWidget(target);
        return target;
    };
    // Wraps an editor and its caption in one LayoutItem. The result matters for the items that
    // applyResultPage later shows, hides or renames; for the others it is ignored.
    const auto item = [](CollapsibleGroup* owner, const QString& caption, QWidget* editor, bool wide) {
        auto* result = new LayoutItem(caption, editor, wide, owner);
        owner->addItem(result);
        return result;
    };

    group(gpIhalenin, QStringLiteral("1- İhalenin"), "gpIhalenin");
    ed1tarihi = readOnlyText(gpIhalenin, "ed1tarihi");
    ed1turu = readOnlyText(gpIhalenin, "ed1turu");
    ed1usulu = readOnlyText(gpIhalenin, "ed1usulu");
    ed1yaklasikMaliyeti = currency(gpIhalenin, "ed1yaklasikMaliyeti");
    ed1KisimYaklasikMaliyet = currency(gpIhalenin, "ed1KisimYaklasikMaliyet");
    item(gpIhalenin, QStringLiteral("[COLOR=#FF0000][B]a)[/B][/COLOR] Tarihi"), ed1tarihi, false);
    item(gpIhalenin, QStringLiteral("[COLOR=#FF0000][B]b)[/B][/COLOR] Türü"), ed1turu, false);
    item(gpIhalenin, QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Usülü"), ed1usulu, false);
    item(gpIhalenin, QStringLiteral("[COLOR=#FF0000][B]d)[/B] [/COLOR]Yaklaşık Maliyeti"), ed1yaklasikMaliyeti, false);
    liKisimMaliyeti =
        item(gpIhalenin,
             QStringLiteral("[COLOR=#FF0000][B]e)[/B][/COLOR] Sözleşmeye Esas Kısımlarının Yaklaşık Maliyeti"),
             ed1KisimYaklasikMaliyet,
             false);
    liKisimMaliyeti->setObjectName(QStringLiteral("liKisimMaliyeti"));

    group(gpIhaleKonusuMalin, QStringLiteral("2- İhale Konusu Malın"), "gpIhaleKonusuMalin");
    ed2adi = readOnlyText(gpIhaleKonusuMalin, "ed2adi");
    ed2teslimYeri = readOnlyText(gpIhaleKonusuMalin, "ed2teslimYeri");
    ed2teslimTarihi = readOnlyText(gpIhaleKonusuMalin, "ed2teslimTarihi");
    item(gpIhaleKonusuMalin, QStringLiteral("[B][COLOR=#FF0000]a)[/COLOR][/B] Adı"), ed2adi, true);
    item(gpIhaleKonusuMalin, QStringLiteral("[B][COLOR=#FF0000]b)[/COLOR][/B] Teslim Yeri"), ed2teslimYeri, true);
    // This caption is just the starting one: applyResultPage replaces it with the caption held in
    // m_resultPage.
    li2TeslimTarihi = item(gpIhaleKonusuMalin, ResultNoticeReader::teslimTarihiCaption(), ed2teslimTarihi, true);
    li2TeslimTarihi->setObjectName(QStringLiteral("li2TeslimTarihi"));

    group(gpTeklifler, QStringLiteral("3- Teklifler"), "gpTeklifler");
    ed3dokumanSatinAlanSayisi = readOnlyText(gpTeklifler, "ed3dokumanSatinAlanSayisi");
    ed3ekapEImzaIndiren = readOnlyText(gpTeklifler, "ed3ekapEImzaIndiren");
    ed3teklifSayisi = readOnlyText(gpTeklifler, "ed3teklifSayisi");
    ed3gecerliTeklifSayisi = readOnlyText(gpTeklifler, "ed3gecerliTeklifSayisi");
    ed3fiyatAvantaji = readOnlyText(gpTeklifler, "ed3fiyatAvantaji");
    item(gpTeklifler,
         QStringLiteral("[B][COLOR=#FF0000]a)[/COLOR][/B] Doküman Satın Alan Sayısı"),
         ed3dokumanSatinAlanSayisi,
         false);
    item(gpTeklifler,
         QStringLiteral("[B][COLOR=#FF0000]b)[/COLOR][/B] Dokümanı EKAP Üzerinden e-İmza kullanarak İndiren Sayısı"),
         ed3ekapEImzaIndiren,
         false);
    item(gpTeklifler, QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Toplam Teklif Sayısı"), ed3teklifSayisi, false);
    item(gpTeklifler,
         QStringLiteral("[B][COLOR=#FF0000]d)[/COLOR][/B] Toplam Geçerli Teklif Sayısı"),
         ed3gecerliTeklifSayisi,
         false);
    li3fiyatAvantaji =
        item(gpTeklifler,
             QStringLiteral(
                 "[B][COLOR=#FF0000]e)[/COLOR][/B] Yerli Malı Teklif Eden İstekli Lehine Fiyat Avantajı Uygulaması"),
             ed3fiyatAvantaji,
             false);
    li3fiyatAvantaji->setObjectName(QStringLiteral("li3fiyatAvantaji"));

    group(gpSozlesmenin, QStringLiteral("4- Sözleşmenin"), "gpSozlesmenin");
    ed4tarihi = readOnlyText(gpSozlesmenin, "ed4tarihi");
    ed4bedeli = currency(gpSozlesmenin, "ed4bedeli");
    ed4Suresi = readOnlyText(gpSozlesmenin, "ed4Suresi");
    ed4yuklenicininUyrugu = readOnlyText(gpSozlesmenin, "ed4yuklenicininUyrugu");
    ed4yuklenici = readOnlyText(gpSozlesmenin, "ed4yuklenici");
    ed4yukleniciAdres = readOnlyText(gpSozlesmenin, "ed4yukleniciAdres");
    item(gpSozlesmenin, QStringLiteral("[B][COLOR=#FF0000]a)[/COLOR][/B] Tarihi"), ed4tarihi, false);
    item(gpSozlesmenin, QStringLiteral("[B][COLOR=#FF0000]b)[/COLOR][/B] Bedeli"), ed4bedeli, false);
    item(gpSozlesmenin, QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Süresi"), ed4Suresi, false);
    item(gpSozlesmenin,
         QStringLiteral("[B][COLOR=#FF0000]d)[/COLOR][/B] Yüklenicinin Uyruğu"),
         ed4yuklenicininUyrugu,
         false);
    item(gpSozlesmenin, QStringLiteral("[B][COLOR=#FF0000]e)[/COLOR][/B] Yüklenicisi"), ed4yuklenici, true);
    item(
        gpSozlesmenin, QStringLiteral("[B][COLOR=#FF0000]f)[/COLOR][/B] Yüklenicinin Adresi"), ed4yukleniciAdres, true);

    column->addWidget(lgKisimlar);
    column->addStretch(1);

    // Connected without the guard that the lot list gets; the reply's handler is wrapped in
    // runGuarded where the request is started.
    connect(btIhaleSorgula, &QPushButton::clicked, this, &TFMAIN::btIhaleSorgulaClick);
    connect(
        edKisimlar, &QComboBox::currentTextChanged, this, guarded(this, &TFMAIN::edKisimlarPropertiesEditValueChanged));
}

void TFMAIN::btIhaleSonucGosterClick()
{
    const QString date =
        VTIHALE && VTIHALE->currentRow() >= 0 ? VTIHALE->fieldText(QStringLiteral("IhaleTarihi")) : QString();
    const Result<QDateTime> held = TenderDate::parse(date, QLocale());
    if (!held) {
        showDefaultErrorBox(held.error());
        return;
    }
    // The limit is the midnight that began today, so a tender held earlier today is refused as
    // well. With today as 10 March, one of 9 March 23:59 passes and one of 10 March 00:00 does
    // not.
    if (*held >= clock().today().startOfDay()) {
        MMD(QStringLiteral("Sonucunu öğrenmek istediğiniz ihale daha gerçekleşmedi!"),
            mtWarning,
            mbOK,
            {QStringLiteral("Tamam")},
            QStringLiteral("Meltora"));
        return;
    }
    // The number is copied as the table has it; the query trims it when it reads the field back.
    edISNO->setText(VTIHALE->fieldText(QStringLiteral("IKN")));
    nbSonucSorgulaClickFrom(true);
}

void TFMAIN::nbSonucSorgulaClick()
{
    nbSonucSorgulaClickFrom(false);
}

// Shared by the navigation bar and the grid's menu. From the menu the number has just been filled
// in, so the query starts at once; from the bar the user still has to enter one.
void TFMAIN::nbSonucSorgulaClickFrom(bool fromPopup)
{
    cxPageControl1->setCurrentIndex(5);
    selectResultNavigationItem();
    if (fromPopup) {
        // Going through the button takes the same path as a user's click, validation included.
        btIhaleSorgula->click();
    }
}

// Sets the error icon both ways, so a corrected number also clears the icon left by an earlier
// attempt.
bool TFMAIN::edISNOPropertiesValidate()
{
    const QString number = TextUtils::trimControl(edISNO->text());
    // A year or serial of "." or ".." would lead the request out of the service's path.
    const bool valid = !number.isEmpty() && IknPath::encode(number).ok();
    edISNOErrorIcon->setVisible(!valid);
    return valid;
}

void TFMAIN::btIhaleSorgulaClick()
{
    if (!edISNOPropertiesValidate()) {
        return;
    }
    // Stays false when the query fails, finds no rows, is overtaken or stops at a broken notice;
    // it turns true after the last row is listed.
    ResultListReady = false;
    // One query at a time: a newer query drops whatever an older one still has in flight.
    const quint64 generation = ++m_resultGeneration;
    // The generation is raised before the abort on purpose. If query 4 is running and 5 starts, an
    // error that the abort reports for 4 already finds 5 in m_resultGeneration and is ignored.
    if (RESTRequestIhaleSonuc->isRunning()) {
        RESTRequestIhaleSonuc->abort();
    }
    const QString number = TextUtils::trimControl(edISNO->text());
    // Taking value() without a check relies on the validation above, which encoded the same
    // trimmed text successfully.
    RESTRequestIhaleSonuc->setUrl(
        QUrl(Sunucular.EkapServis + resultPath + IknPath::encode(number).value() + QStringLiteral("/10/1"),
             QUrl::StrictMode));

    // Signals are still on here, so the change handler may run; populateForm sees the empty text
    // and returns without touching the page.
    edKisimlar->setEditText(QString());
    {
        // Blocked so that emptying the list does not call the change handler while items and text
        // disagree.
        const QSignalBlocker quiet(edKisimlar);
        edKisimlar->clear();
        edKisimlar->setEditText(QString());
    }
    // The old result goes before the request starts. A failed query is not reported, so values
    // left here would look like the answer to the new number.
    ihaleSorguEkraniTemizle();

    RESTRequestIhaleSonuc->executeAsync(
        this,
        [this, generation] { runGuarded([&] { btIhaleSorgulaClick_OnCompleted(generation); }); },
        [this, generation](const QString& error) {
            if (generation == m_resultGeneration) {
                btIhaleSorgulaClick_OnError(error);
            }
        });
}

// Lists the winner of each notice as a lot, then shows one lot. The generation is checked on entry
// and again after each round of event processing, since a click handled there can start another
// query.
void TFMAIN::btIhaleSorgulaClick_OnCompleted(quint64 generation)
{
    if (generation != m_resultGeneration) {
        return;
    }
    // The list and the page were emptied when the query started, so nothing has to be cleaned up
    // before leaving.
    if (QIHALESONUC->rowCount() == 0) {
        MMD(QStringLiteral("İhale Sonucu Bilgisi Yayınlanmamış!"),
            mtInformation,
            mbOK,
            {QStringLiteral("Tamam")},
            QStringLiteral("Meltora"));
        return;
    }
    {
        const QSignalBlocker quiet(edKisimlar);
        edKisimlar->clear();
        edKisimlar->setEditText(QString());
    }
    const int rows = QIHALESONUC->rowCount();
    for (int row = 0; row < rows; ++row) {
        // The window stays usable while a long list is built; a newer query started meanwhile ends
        // this one, and the table then holds that query's notices.
        QApplication::processEvents();
        // The row count is asked again because rows was taken before events ran: with rows at 50
        // and a table that now holds 3, reading row 10 would go past its end.
        if (generation != m_resultGeneration || row >= QIHALESONUC->rowCount()) {
            return;
        }
        const Result<ResultNoticeDocument> notice =
            ResultNoticeDocument::parse(QIHALESONUC->fieldText(row, QStringLiteral("IlanXml")));
        if (!notice) {
            // Dropping the document and keeping the error lets populateForm report the reason if
            // it finds no document later. Lots listed before the broken row stay in the list and
            // can still be chosen.
            XMLDoc.reset();
            m_xmlDocError = notice.error();
            btIhaleSorgulaClick_OnError(notice.error());
            return;
        }
        // Moves on with every row, so after the loop XMLDoc is the last notice, not that of the
        // chosen lot.
        XMLDoc = *notice;
        const Result<QString> winner = XMLDoc->text(QStringLiteral("IhaleKazanan"));
        if (!winner) {
            btIhaleSorgulaClick_OnError(winner.error());
            return;
        }
        // Adding to an empty list must not choose a lot on its own.
        const int chosen = edKisimlar->currentIndex();
        const QString text = edKisimlar->currentText();
        {
            // Adding an item and restoring the index would otherwise fire the change handler, and
            // with it a parse and a refill, for rows the user did not choose.
            const QSignalBlocker quiet(edKisimlar);
            edKisimlar->addItem(*winner);
            edKisimlar->setCurrentIndex(chosen);
            // Has to follow setCurrentIndex, which puts the item's own text, or nothing for -1,
            // into the editor. Text the user is typing while the list grows would be lost in the
            // other order.
            edKisimlar->setEditText(text);
        }
    }
    ResultListReady = true;

    // A lot the user chose while the list was built stands; otherwise the first lot is shown.
    const int chosen = edKisimlar->currentIndex();
    // The index alone does not prove a choice, since typing changes the text but leaves the index.
    // With index 2 and text that no longer equals item 2, the code goes on to the first lot.
    if (chosen >= 0 && edKisimlar->itemText(chosen) == edKisimlar->currentText()) {
        // Filled again even though the user's choice already did so, because the loop has since
        // moved XMLDoc on to later rows.
        const Status filled = populateForm();
        if (!filled) {
            showDefaultErrorBox(filled.error());
        }
        return;
    }
    // The change signal runs its handler inside setCurrentIndex, so the flag covers exactly that
    // call. It keeps an error in the automatically shown first lot from opening a box; a choice by
    // the user still reports it.
    m_fillFromReply = true;
    edKisimlar->setCurrentIndex(0);
    m_fillFromReply = false;
}

void TFMAIN::btIhaleSorgulaClick_OnError(const QString& error)
{
    // A failed query is not reported: the page stays empty.
    Q_UNUSED(error);
}

// The list is editable, so this runs while the user types too, not just when an item is picked.
void TFMAIN::edKisimlarPropertiesEditValueChanged()
{
    const Status filled = populateForm();
    if (!filled && !m_fillFromReply) {
        showDefaultErrorBox(filled.error());
    }
}

// Returns success when there is nothing to show, and leaves reporting to its callers, which differ
// in whether they show an error.
Status TFMAIN::populateForm()
{
    if (edKisimlar->currentText().isEmpty() || edKisimlar->count() == 0) {
        return {};
    }
    int selected = edKisimlar->currentIndex();
    // The index is trusted while its item matches the text, which keeps equal names apart: with
    // "A", "B", "A" and index 2 it stays 2, where findText would give 0. The search is for typed
    // text, and must match exactly, case included.
    if (selected >= 0 && edKisimlar->itemText(selected) != edKisimlar->currentText()) {
        selected = edKisimlar->findText(edKisimlar->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // Item i was listed from row i, and the table changes only after a query has emptied the list: so
    // row k is the chosen lot's notice even while the list is unfinished or stopped at a broken notice.
    const int k = selected + 1;
    // Index 0 gives k = 1 and reads row 0. Text that matches no item gives index -1 and k = 0, so
    // no row is read and the document loaded before stays in use.
    if (k >= 1 && k <= QIHALESONUC->rowCount()) {
        const Result<ResultNoticeDocument> notice =
            ResultNoticeDocument::parse(QIHALESONUC->fieldText(k - 1, QStringLiteral("IlanXml")));
        if (!notice) {
            // Without the reset, a later call that reads no row would fill the page from the
            // previous lot's notice.
            XMLDoc.reset();
            m_xmlDocError = notice.error();
            return Status::failure(notice.error());
        }
        XMLDoc = *notice;
    }
    // Clearing first keeps a field that the new notice does not set from showing the previous
    // lot's value.
    ihaleSorguEkraniTemizle();
    if (!XMLDoc) {
        return Status::failure(m_xmlDocError.isEmpty() ? QStringLiteral("No result notice is loaded") : m_xmlDocError);
    }
    const Status filled = ResultNoticeReader::fill(*XMLDoc, QLocale(), m_resultPage);
    // Applied before the status is returned, so whatever fill managed to set before a failure is
    // still shown.
    applyResultPage();
    return filled;
}

// Clears the data and then the widgets, so m_resultPage and the screen stay in step.
void TFMAIN::ihaleSorguEkraniTemizle()
{
    m_resultPage.clear();
    applyResultPage();
}

// Copies one way, from m_resultPage to the widgets. A field added to ResultPage has to be added
// here too, or it keeps its old content on screen even after a clear.
void TFMAIN::applyResultPage()
{
    const ResultPage& page = m_resultPage;
    ed1tarihi->setText(page.ed1tarihi);
    ed1turu->setText(page.ed1turu);
    ed1usulu->setText(page.ed1usulu);
    ed1yaklasikMaliyeti->setValue(page.ed1yaklasikMaliyeti);
    // Hides the whole item, so the caption goes along with its editor.
    liKisimMaliyeti->setVisible(page.liKisimMaliyetiVisible);
    ed1KisimYaklasikMaliyet->setValue(page.ed1KisimYaklasikMaliyet);
    ed2adi->setText(page.ed2adi);
    ed2teslimYeri->setText(page.ed2teslimYeri);
    li2TeslimTarihi->setVisible(page.li2TeslimTarihiVisible);
    li2TeslimTarihi->setCaption(page.li2TeslimTarihiCaption);
    ed2teslimTarihi->setText(page.ed2teslimTarihi);
    ed3dokumanSatinAlanSayisi->setText(page.ed3dokumanSatinAlanSayisi);
    ed3ekapEImzaIndiren->setText(page.ed3ekapEImzaIndiren);
    ed3teklifSayisi->setText(page.ed3teklifSayisi);
    ed3gecerliTeklifSayisi->setText(page.ed3gecerliTeklifSayisi);
    li3fiyatAvantaji->setVisible(page.li3fiyatAvantajiVisible);
    ed3fiyatAvantaji->setText(page.ed3fiyatAvantaji);
    ed4tarihi->setText(page.ed4tarihi);
    ed4bedeli->setValue(page.ed4bedeli);
    ed4Suresi->setText(page.ed4Suresi);
    ed4yuklenicininUyrugu->setText(page.ed4yuklenicininUyrugu);
    ed4yuklenici->setText(page.ed4yuklenici);
    ed4yukleniciAdres->setText(page.ed4yukleniciAdres);
    // setText leaves the cursor at the end, which would show the tail of a long text, so each
    // field is moved back to its start. The search covers the result groups at any depth; the
    // number field and the lot list lie outside lgKisimlar and keep their cursors.
    const QList<QLineEdit*> editors = lgKisimlar->findChildren<QLineEdit*>();
    for (QLineEdit* editor : editors) {
        editor->setCursorPosition(0);
    }
}

void TFMAIN::selectResultNavigationItem()
{
    // Keeps the navigation bar in line with the page when it was opened from the grid's menu
    // instead of the bar.
    dxNavBar1->selectItem(nbSonucSorgula);
}
