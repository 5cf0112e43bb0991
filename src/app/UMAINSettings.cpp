/*
 * Builds the settings page and carries its values between the editors, Ayarlar.ini and the search
 * filter. The editors hold the working values: LoadSettings fills them, nbKaydetClick saves them
 * and starts a search, and filterInputs reads them for each search. The file mostly keeps list
 * positions, while the filter mostly takes the values behind them, so the order of the choices
 * matters. The page must be built first, then LoadCities must run before LoadSettings, because the
 * saved city is a position in the full list. A timer ticking each second starts the scheduled
 * search.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Cities.h"
#include "app/FilterDocument.h"
#include "app/GridImages.h"
#include "app/MainWindowDesign.h"
#include "app/Schedule.h"
#include "app/SettingsFile.h"
#include "app/UMAIN.h"
#include "common/Error.h"
#include "platform/ini/ProfileIni.h"
#include "platform/os/Autostart.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ImageComboBox.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/Skins.h"

namespace
{
    // One choice of a combo box: the text shown, the value that filterInputs can send, and the
    // number of its picture in the shared image list. The texts are read as UTF-8.
    struct Item
    {
        const char* description;
        const char* value;
        int image;
    };

    // Appends without clearing, so the order given here fixes each item's position. Positions are
    // what Ayarlar.ini stores, so inserting or moving an item changes the meaning of saved
    // settings.
    void fill(ImageComboBox* combo, std::initializer_list<Item> items)
    {
        for (const Item& item : items) {
            combo->addItem(QString::fromUtf8(item.description), QString::fromUtf8(item.value), item.image);
        }
    }

    QLabel* header(const QString& text, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        label->setFont(kMainWindowDesign.font(QStringLiteral("Tahoma"), 17));
        return label;
    }

    QFrame* rule(QWidget* parent)
    {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
} // namespace

void TFMAIN::buildSettingsPage()
{
    // Created ahead of the editors because the handler of edTemalar and LoadSettings both use it.
    SKINMAN = new Skins(this);
    SKINMAN->setObjectName(QStringLiteral("SKINMAN"));

    auto* outer = new QVBoxLayout(tabAyarlarFiltre);
    auto* scroll = new QScrollArea(tabAyarlarFiltre);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    // Shared by reference with addRow and addHeader, which raise it after each row. The order of
    // the calls below is therefore the order on the page.
    int row = 0;

    // Each combo gets the same image list, so the picture numbers in the fill calls all count from
    // the start of imgGrid.
    const auto combo = [this, page](const char* name) {
        auto* box = new ImageComboBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setImages(GridImages::imgGrid());
        box->setIconSize(QSize(GridImages::pictureSize(), GridImages::pictureSize()));
        return box;
    };
    const auto addRow = [&](const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        ++row;
    };
    const auto addHeader = [&](const QString& text) {
        auto* box = new QWidget(page);
        auto* line = new QVBoxLayout(box);
        // Only a header in row 0 goes without the gap above it; later ones get 12 design pixels to
        // part them from the group before.
        line->setContentsMargins(0, row == 0 ? 0 : kMainWindowDesign.pixels(12), 0, kMainWindowDesign.pixels(4));
        line->addWidget(header(text, box));
        line->addWidget(rule(box));
        grid->addWidget(box, row, 0, 1, 2);
        ++row;
    };

    addHeader(QStringLiteral("Filtre Ayarları"));

    edFiltre_ihaleTuru = combo("edFiltre_ihaleTuru");
    // Position and value differ here for "Tümü", which is position 0 but sends "-1". The other
    // four send their own position.
    fill(edFiltre_ihaleTuru,
         {{"Tümü", "-1", 4}, {"Mal", "1", 0}, {"Yapım", "2", 1}, {"Hizmet", "3", 2}, {"Danışmanlık", "4", 3}});
    // Position 2 is "Yapım", which sends "2"; this holds until LoadSettings sets the saved choice.
    edFiltre_ihaleTuru->setItemIndex(2);
    addRow(QStringLiteral("İhale Türü"), edFiltre_ihaleTuru);

    edfiltre_ihaleUsulu = combo("edfiltre_ihaleUsulu");
    // Position and value agree throughout this list, from 0 for "Tümü" to 9 for "Md 21 F".
    fill(edfiltre_ihaleUsulu,
         {{"Tümü", "0", 4},
          {"Açık İhale (Md 19)", "1", 4},
          {"Belli İstekler Arasında (Md 20)", "2", 4},
          {"Pazarlık Usulü (Hepsi)", "3", 4},
          {"Pazarlık Usulü (Md 21 A)", "4", 4},
          {"Pazarlık Usulü (Md 21 B)", "5", 4},
          {"Pazarlık Usulü (Md 21 C)", "6", 4},
          {"Pazarlık Usulü (Md 21 D)", "7", 4},
          {"Pazarlık Usulü (Md 21 E)", "8", 4},
          {"Pazarlık Usulü (Md 21 F)", "9", 4}});
    edfiltre_ihaleUsulu->setItemIndex(0);
    addRow(QStringLiteral("İhale Usulü"), edfiltre_ihaleUsulu);

    // "Tarih Aralığı", "Başlangıç Tarihi" and "Bitiş Tarihi" share one row.
    edFiltre_Tarih = combo("edFiltre_Tarih");
    // The values run one ahead of the positions. Code elsewhere goes by position: 3, the last
    // item, is the one that opens the two date editors, so a new item must not move it.
    fill(edFiltre_Tarih,
         {{"Bugünden İtibaren", "1", 5},
          {"Bugün Yapılacak", "2", 5},
          {"Bugün İlana Çıkan", "3", 5},
          {"Tarih Aralığı Seçeceğim", "4", 5}});
    edFiltre_Tarih->setItemIndex(0);
    // Returns the wrapper with label and editor, and stores the editor in the member passed by
    // reference. Callers enable or disable the wrapper, so label and editor change together.
    const auto dateItem =
        [page](const char* layoutName, const char* editorName, const QString& caption, QDateEdit*& editor) {
            auto* item = new QWidget(page);
            item->setObjectName(QString::fromLatin1(layoutName));
            auto* line = new QHBoxLayout(item);
            line->setContentsMargins(kMainWindowDesign.pixels(12), 0, 0, 0);
            auto* label = new QLabel(caption, item);
            editor = new QDateEdit(item);
            editor->setObjectName(QString::fromLatin1(editorName));
            editor->setCalendarPopup(true);
            editor->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            label->setBuddy(editor);
            line->addWidget(label);
            line->addWidget(editor, 1);
            // The layout item's enabled state passes on to its editor.
            item->setEnabled(false);
            return item;
        };
    {
        // Built by hand because addRow takes one editor for each caption; the row counter is
        // therefore raised here as well.
        auto* dates = new QWidget(page);
        auto* line = new QHBoxLayout(dates);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(edFiltre_Tarih, 1);
        lyBasTar = dateItem("lyBasTar", "edBasTar", QStringLiteral("Başlangıç Tarihi"), edBasTar);
        lyBitTar = dateItem("lyBitTar", "edBitTar", QStringLiteral("Bitiş Tarihi"), edBitTar);
        line->addWidget(lyBasTar, 1);
        line->addWidget(lyBitTar, 1);
        auto* label = new QLabel(QStringLiteral("Tarih Aralığı"), page);
        label->setBuddy(edFiltre_Tarih);
        grid->addWidget(label, row, 0);
        grid->addWidget(dates, row, 1);
        ++row;
    }

    edFiltre_Sehir = combo("edFiltre_Sehir");
    // Only the "all cities" choice is fixed. LoadCities appends the rest behind it, so the first
    // city in the file gets position 1.
    fill(edFiltre_Sehir, {{"Tümü", "0", 6}});
    edFiltre_Sehir->setItemIndex(0);
    addRow(QStringLiteral("İhaleyi Yapan İdarenin İli"), edFiltre_Sehir);

    edFiltre_YasaKapsami = combo("edFiltre_YasaKapsami");
    // This list has no "Tümü", so the values start at "1": position 0 sends "1" and position 3
    // sends "4".
    fill(edFiltre_YasaKapsami,
         {{"4734 Kapsamında", "1", 7}, {"İstisna", "2", 7}, {"Kapsam Dışı", "3", 7}, {"Tasarım Yarışması", "4", 7}});
    edFiltre_YasaKapsami->setItemIndex(0);
    addRow(QStringLiteral("İhale Yasa Kapsamı"), edFiltre_YasaKapsami);

    edFiltre_IhaleDurumu = combo("edFiltre_IhaleDurumu");
    fill(edFiltre_IhaleDurumu,
         {{"Tümü", "0", 8},
          {"İhale İlanı Yayımlanmış / İlansız, Katılıma Açık", "1", 8},
          {"İhale Tekliflere Kapalı, Teklifler Değerlendiriliyor", "2", 8},
          {"Teklif Değerlendirme Tamamlanmış", "3", 8},
          {"Sözleşme İmzalanmış", "4", 8},
          {"İhale İptal Edilmiş", "5", 8},
          {"Sonuç İlanı Yayımlanmış", "6", 8},
          {"Ön İlan Yayımlanmış", "7", 8}});
    edFiltre_IhaleDurumu->setItemIndex(0);
    addRow(QStringLiteral("İhale Durumu"), edFiltre_IhaleDurumu);

    edFiltre_OrderBy = combo("edFiltre_OrderBy");
    // The values here are field names, not numbers, and leaving "Seçiniz" selected sends "IKN".
    fill(edFiltre_OrderBy,
         {{"Seçiniz", "IKN", 9},
          {"İdare Adına Göre", "idareAdi", 9},
          {"İhale Türüne Göre", "ihaleTipi", 9},
          {"İhale Usulüne Göre", "ihaleUsul", 9},
          {"İhale Tarihine Göre", "ihaleTarih", 9}});
    edFiltre_OrderBy->setItemIndex(0);
    addRow(QStringLiteral("Sıralama"), edFiltre_OrderBy);

    addHeader(QStringLiteral("Zamanlayıcı"));
    edZamanlamaSaati = new QTimeEdit(page);
    edZamanlamaSaati->setObjectName(QStringLiteral("edZamanlamaSaati"));
    edZamanlamaSaati->setDisplayFormat(QStringLiteral("HH:mm"));
    edZamanlamaSaati->setTime(QTime(15, 0));
    addRow(QStringLiteral("Sorgulama Saati"), edZamanlamaSaati);

    addHeader(QStringLiteral("Diğer Ayarlar"));
    edBaslangictaBaslat = new QCheckBox(page);
    edBaslangictaBaslat->setObjectName(QStringLiteral("edBaslangictaBaslat"));
    // Set before the handler is connected, so building the page does not touch the autostart
    // entry.
    edBaslangictaBaslat->setChecked(true);
    addRow(QStringLiteral("Windows ile beraber başlat."), edBaslangictaBaslat);

    // Stays empty here. The theme names have to be in the list before LoadSettings runs, or the
    // saved theme is not found.
    edTemalar = combo("edTemalar");
    addRow(QStringLiteral("Temalar"), edTemalar);
    // The empty row after the last one takes up the spare height, which keeps the settings
    // together at the top.
    grid->setRowStretch(row, 1);

    // The form is built silently; from here on every change of a value runs its handler.
    connect(
        edFiltre_Tarih, &QComboBox::currentIndexChanged, this, guarded(this, &TFMAIN::edFiltre_TarihPropertiesChange));
    connect(
        edTemalar, &QComboBox::currentIndexChanged, this, guarded(this, &TFMAIN::edTemalarPropertiesEditValueChanged));
    connect(edBaslangictaBaslat,
            &QCheckBox::toggled,
            this,
            guarded(this, &TFMAIN::edBaslangictaBaslatPropertiesEditValueChanged));

    // "Ayarları Kaydet" lives in the navigation bar, built before this page.
    if (nbKaydet) {
        connect(nbKaydet, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbKaydetClick));
    }

    tmOtoUpdate = new QTimer(this);
    tmOtoUpdate->setObjectName(QStringLiteral("tmOtoUpdate"));
    // Each tick only asks m_schedule whether the search is due, so the chosen time can change
    // without restarting the timer.
    tmOtoUpdate->setInterval(1000);
    connect(tmOtoUpdate, &QTimer::timeout, this, guarded(this, &TFMAIN::tmOtoUpdateTimer));
    tmOtoUpdate->start();
}

// Adds to the list without clearing it, so a second call would enter the cities twice. If no file
// can be opened, "Tümü" stays the only choice and no message appears.
void TFMAIN::LoadCities()
{
    // The program folder's own list wins over the one installed with the program.
    QString path = programFile(QStringLiteral("iller.txt"));
    if (!QFile::exists(path)) {
        path = installedDataFile(QStringLiteral("iller.txt"));
    }
    QFile file(path);
    // The path is tested too, since the lookup of the installed file may come back empty.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QList<CityItem> items = Cities::parse(file.readAll());
    // One update bracket: the list redraws once.
    edFiltre_Sehir->setUpdatesEnabled(false);
    for (const CityItem& item : items) {
        edFiltre_Sehir->addItem(item.description, item.value, 6);
    }
    edFiltre_Sehir->setUpdatesEnabled(true);
}

// Runs after the handlers are connected, so a value that differs from the one on the page sets off
// its handler just as a user's change does.
void TFMAIN::LoadSettings()
{
    const ProfileIni ini(programFile(QStringLiteral("Ayarlar.ini")));
    const StoredSettings s = SettingsFile::read(ini, clock());

    edFiltre_ihaleTuru->setItemIndex(s.ihaleTuru);
    edfiltre_ihaleUsulu->setItemIndex(s.ihaleUsulu);
    // A saved 3 changes the position from the initial 0 and so enables the date editors through
    // the handler. A saved 0 sends no signal, and they stay disabled as built.
    edFiltre_Tarih->setItemIndex(s.tarih);
    edBasTar->setDate(s.basTar);
    edBitTar->setDate(s.bitTar);
    // A position in the list, so it finds the right city only if LoadCities has already run and
    // iller.txt keeps its order.
    edFiltre_Sehir->setItemIndex(s.sehir);
    edFiltre_YasaKapsami->setItemIndex(s.yasaKapsami);
    edFiltre_IhaleDurumu->setItemIndex(s.ihaleDurumu);
    edFiltre_OrderBy->setItemIndex(s.orderBy);
    edZamanlamaSaati->setTime(s.zamanlamaSaati);
    // toggled is sent only on a change. On a freshly built page a saved "off" runs the handler,
    // which deletes the autostart entry, while a saved "on" runs nothing, so that case needs its
    // own check below.
    edBaslangictaBaslat->setChecked(s.baslangictaBaslat);
    // The switch shows the truth: "on" with no autostart entry writes the entry.
    if (s.baslangictaBaslat && !autostartEntryExists()) {
        SetStartWithWindows(true);
    }

    // The theme is stored by name, so the order of the list may change. A name that is not in the
    // list leaves the present theme as it is.
    for (int i = 0; i < edTemalar->count(); ++i) {
        if (edTemalar->itemText(i) == s.temalar) {
            edTemalar->setItemIndex(i);
            // Set directly because choosing an item that is already current sends no signal, and
            // the handler would then not apply the palette.
            SKINMAN->setPaletteName(s.temalar);
            break;
        }
    }
}

// Stores positions for the combos and the name for the theme, matching what LoadSettings expects.
// The search that follows reads the editors, not the file.
void TFMAIN::nbKaydetClick()
{
    StoredSettings s;
    s.ihaleTuru = edFiltre_ihaleTuru->itemIndex();
    s.ihaleUsulu = edfiltre_ihaleUsulu->itemIndex();
    s.tarih = edFiltre_Tarih->itemIndex();
    s.basTar = edBasTar->date();
    s.bitTar = edBitTar->date();
    s.sehir = edFiltre_Sehir->itemIndex();
    s.yasaKapsami = edFiltre_YasaKapsami->itemIndex();
    s.ihaleDurumu = edFiltre_IhaleDurumu->itemIndex();
    s.orderBy = edFiltre_OrderBy->itemIndex();
    s.zamanlamaSaati = edZamanlamaSaati->time();
    s.baslangictaBaslat = edBaslangictaBaslat->isChecked();
    s.temalar = edTemalar->text();

    ProfileIni ini(programFile(QStringLiteral("Ayarlar.ini")));
    try {
        // Has to succeed before anything else happens: on an error the editors keep their values
        // and the user can save again.
        SettingsFile::write(ini, s);
    } catch (const MeltoraError& error) {
        // No search, and the settings page stays shown.
        showDefaultErrorBox(error.message());
        return;
    }
    // The page changes after this call returns, whether the search was started, was queued or
    // stopped at a filter that could not be built. The settings are already saved by then.
    GetTumListe();
    cxPageControl1->setCurrentIndex(0);
    dxNavBar1->selectItem(nbihaleListe);
}

void TFMAIN::edFiltre_TarihPropertiesChange()
{
    // Position 3 is "Tarih Aralığı Seçeceğim"; the other three choices need no dates from the
    // user.
    const bool range = edFiltre_Tarih->itemIndex() == 3;
    lyBasTar->setEnabled(range);
    lyBitTar->setEnabled(range);
}

// Applies the theme as soon as it is chosen, while the file gets it only from nbKaydetClick. The
// bracket keeps the palette change within one update.
void TFMAIN::edTemalarPropertiesEditValueChanged()
{
    SKINMAN->beginUpdate();
    SKINMAN->setPaletteName(edTemalar->text());
    SKINMAN->endUpdate();
}

// Changes the autostart entry at once, without waiting for "Ayarları Kaydet". Until that is
// pressed the file keeps the old choice, and the next LoadSettings goes by the file.
void TFMAIN::edBaslangictaBaslatPropertiesEditValueChanged()
{
    SetStartWithWindows(edBaslangictaBaslat->isChecked());
}

void TFMAIN::SetStartWithWindows(bool on)
{
    // A refused entry is passed over without a message; the switch keeps the user's choice.
    if (on) {
        writeAutostartEntry();
    } else {
        deleteAutostartEntry();
    }
}

// Takes the time straight from the editor, so a new time counts before it is saved. A true answer
// starts a search, so fire must give it once for a due time and not on every tick of that minute.
void TFMAIN::tmOtoUpdateTimer()
{
    // While another search runs the scheduled one waits in the queue and follows it.
    if (m_schedule.fire(edZamanlamaSaati->time(), clock())) {
        GetTumListe();
    }
}

// Takes the value behind each choice, not its position: "Tümü" for the tender type is saved as 0
// but sent as "-1", and "İstisna" is saved as 1 but sent as "2".
FilterInputs TFMAIN::filterInputs() const
{
    FilterInputs in;
    in.ihaleTuru = edFiltre_ihaleTuru->value();
    in.ihaleUsulu = edfiltre_ihaleUsulu->value();
    // The exception that goes by position: "Bugün Yapılacak" is passed as 1, although its value is
    // "2".
    in.tarihPosition = edFiltre_Tarih->itemIndex();
    // Both dates are passed even while their editors are disabled, so whoever uses them has to
    // look at tarihPosition first.
    in.basTar = edBasTar->date();
    in.bitTar = edBitTar->date();
    in.ilKod = edFiltre_Sehir->value();
    in.yasaKapsam = edFiltre_YasaKapsami->value();
    in.ihaleDurumu = edFiltre_IhaleDurumu->value();
    in.orderBy = edFiltre_OrderBy->value();
    return in;
}
