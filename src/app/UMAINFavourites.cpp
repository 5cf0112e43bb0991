#include <QAction>
#include <QStackedWidget>

#include "app/AlertState.h"
#include "app/TenderTableModel.h"
#include "app/UMAIN.h"
#include "common/Error.h"
#include "common/TextUtils.h"
#include "platform/net/MemTable.h"
#include "platform/os/Paths.h"
#include "platform/ui/AlertWindowManager.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/NavBar.h"

namespace
{
    const QString kIkn = QStringLiteral("IKN");
    const QString kFav = QStringLiteral("FAV");

    qsizetype indexIgnoringCase(const QStringList& list, const QString& entry)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).compare(entry, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }
} // namespace

void TFMAIN::buildFavourites()
{
    connect(nbFavoriler, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbFavorilerClick));
    if (btFavEkle) {
        setFavouriteFace(true);
        connect(btFavEkle, &QAction::triggered, this, guarded(this, &TFMAIN::btFavEkleClick));
    }
    if (cxGrid1DBTableView1) {
        connect(cxGrid1DBTableView1,
                &DataGrid::focusedRecordChanged,
                this,
                guarded(this, &TFMAIN::cxGrid1DBTableView1FocusedRecordChanged));
    }
}

void TFMAIN::LoadFavourites()
{
    m_favouritesFile = FavouritesFile(FavPath);
    m_favouritesReadError.clear();
    try {
        FavList = m_favouritesFile.load();
    } catch (const MeltoraError& error) {
        // A file that is there but could not be read must not be overwritten by the next save.
        m_favouritesReadError = error.message();
        showDefaultErrorBox(error.message());
    }
}

void TFMAIN::ToggleFavourite(const QString& ikn)
{
    const qsizetype found = indexIgnoringCase(FavList, ikn);
    VTIHALE->edit();
    if (found < 0) {
        FavList.append(ikn);
        VTIHALE->setField(kFav, 1);
    } else {
        FavList.removeAt(found);
        VTIHALE->setField(kFav, 0);
    }
    VTIHALE->post();
    if (!m_favouritesReadError.isEmpty()) {
        throw MeltoraError(m_favouritesReadError);
    }
    m_favouritesFile.save(FavList);
}

void TFMAIN::btFavEkleClick()
{
    const int row = VTIHALE->currentRow();
    if (row < 0) {
        return;
    }
    // The refusal's row carries no number; an empty entry would mark every such row.
    const QString ikn = TextUtils::trimControl(VTIHALE->fieldText(row, kIkn));
    if (ikn.isEmpty()) {
        return;
    }
    // A failed save keeps the changed list and row; the face follows the row either way.
    QString failure;
    try {
        ToggleFavourite(ikn);
    } catch (...) {
        failure = currentExceptionText();
    }
    // In the favourites view an unmarked row leaves the view and the focus moves on: the face is the
    // newly focused row's then.
    const int focused = VTIHALE->currentRow();
    setFavouriteFace(VTIHALE->fieldInt(focused >= 0 ? focused : row, kFav) == 0);
    if (!failure.isEmpty()) {
        showDefaultErrorBox(failure);
    }
}

void TFMAIN::setFavouriteFace(bool addFace)
{
    if (!btFavEkle) {
        return;
    }
    if (addFace) {
        btFavEkle->setText(QStringLiteral("Favorilere Ekle"));
        btFavEkle->setStatusTip(QStringLiteral("Seçilen İhaleleri \"Favori İhaleler\" Listesine Ekler."));
        btFavEkle->setIcon(popupImage(0));
    } else {
        btFavEkle->setText(QStringLiteral("Favorilerden Çıkar"));
        btFavEkle->setStatusTip(QStringLiteral("Seçilen İhaleleri \"Favori İhaleler\" Listesinden Çıkarır."));
        btFavEkle->setIcon(popupImage(4));
    }
}

void TFMAIN::cxGrid1DBTableView1FocusedRecordChanged(int previousRow, int currentRow, bool filterRow)
{
    Q_UNUSED(previousRow);
    if (filterRow || currentRow < 0) {
        return;
    }
    const int row = DSIHALE->tableRow(currentRow);
    if (row < 0 || row >= VTIHALE->rowCount()) {
        return;
    }
    // The table's current row follows the grid's focus, as the commands of the grid's menu expect.
    VTIHALE->setCurrentRow(row);
    setFavouriteFace(VTIHALE->fieldInt(row, kFav) == 0);
}

void TFMAIN::nbFavorilerClick()
{
    // Over every row of the reply; the view stays through later searches until the list view is chosen.
    VTIHALE->setFilter([this](int row) { return VTIHALE->fieldInt(row, kFav) == 1; });
    VTIHALE->setFiltered(true);
    cxPageControl1->setCurrentIndex(0);
}

bool TFMAIN::CheckNewRec()
{
    // The first row of the whole reply, whatever view is on.
    const QString ikn = VTIHALE->rowCount() > 0 ? TextUtils::trimControl(VTIHALE->fieldText(0, kIkn)) : QString();
    if (ikn.isEmpty()) {
        return false;
    }
    const QString path = programFile(QStringLiteral("LR.ini"));
    try {
        switch (AlertState::decide(ikn, AlertState::readStored(path))) {
        case AlertState::Decision::Nothing:
            return false;
        case AlertState::Decision::RecordOnly:
            AlertState::writeStored(path, ikn);
            return false;
        case AlertState::Decision::RecordAndAlert:
            AlertState::writeStored(path, ikn);
            break;
        }
    } catch (const MeltoraError& error) {
        // A state that cannot be written raises no alert.
        showDefaultErrorBox(error.message());
        return false;
    }
    MSJMAN->show(QStringLiteral("Yeni İhale (") + ikn + u')', VTIHALE->fieldText(0, QStringLiteral("IhaleAdi")), 6);
    return true;
}
