/*
 * Builds a fixed-size form of read-only editors over an in-memory table and copies the table's
 * current row into them. The constructor declares the table's fields and lays out the editors but
 * fills none of them. When the program shows the window, showEvent() centres it over the main
 * window and calls FormShow(), which reads the fields by name. The table therefore has to hold its
 * row before the show; a later change to it appears only after another FormShow().
 */
#include "app/UDETAY.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/LayoutItem.h"
#include "app/TenderTable.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DesignScale.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FixedDialog.h"

TFDETAY* FDETAY = nullptr;

namespace
{
    // The window's sizes are design numbers at 96 pixels per inch, the program's own.
    constexpr DesignScale design(DesignScale::kScreenPixelsPerInch);
} // namespace

TFDETAY::TFDETAY(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDETAY"));
    setWindowTitle(QStringLiteral("İhale Detayı"));
    FixedDialog::setUp(this);
    setFixedSize(799, 570);
    setFont(design.font(QStringLiteral("Tahoma"), 11));

    FDMemTable1 = new MemTable(this);
    FDMemTable1->setObjectName(QStringLiteral("FDMemTable1"));
    // Each field is text, so the approval and tender dates appear in the service's own wording,
    // not in a format chosen here. FormShow() looks these fields up by name, so its literals have
    // to match this list.
    for (const QString& field : TenderTable::serviceFieldNames()) {
        FDMemTable1->addTextField(field, 255);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    QFont captionFont = design.font(QStringLiteral("Tahoma"), 15);
    captionFont.setBold(true);

    // Each item is its caption above its editor.
    const auto item = [&](QWidget* editor, const QString& caption, const char* name) {
        editor->setObjectName(QString::fromLatin1(name));
        // The caption box is what goes into the layouts; the editor inside it is reached through
        // its member pointer.
        auto* box = new LayoutItem(caption, editor, LayoutItem::CaptionPlace::Above, this);
        box->captionLabel()->setFont(captionFont);
        return box;
    };
    // Takes the member pointer by reference, so one call creates the editor, stores it in the
    // member and returns its captioned box. A member is null until its call has run, which is why
    // the tab order comes after all of them.
    const auto text = [&](QLineEdit*& editor, const QString& caption, const char* name) {
        editor = new QLineEdit(this);
        editor->setReadOnly(true);
        return item(editor, caption, name);
    };
    const auto memo = [&](QPlainTextEdit*& editor, const QString& caption, const char* name) {
        editor = new QPlainTextEdit(this);
        editor->setReadOnly(true);
        // A plain text editor would otherwise grow with the window's spare height, which is left
        // to the stretch at the end of the layout.
        editor->setFixedHeight(50);
        return item(editor, caption, name);
    };

    layout->addWidget(text(edIKN, QStringLiteral("İhale Kayıt Numarası"), "edIKN"));
    layout->addWidget(text(edihaleAdi, QStringLiteral("İhale Adı"), "edihaleAdi"));
    layout->addWidget(text(edihaleDurumu, QStringLiteral("İhale Durumu"), "edihaleDurumu"));

    auto* columns = new QGridLayout();
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(8);
    columns->setVerticalSpacing(2);
    auto* idare = text(edihaleyiYapanIdare, QStringLiteral("İhaleyi Yapan İdare Adı"), "edihaleyiYapanIdare");
    auto* il = text(edidareSehri, QStringLiteral("İdare İli"), "edidareSehri");
    auto* bagli = text(edbagliOlduguIdare, QStringLiteral("Bağlı Olduğu İdare"), "edbagliOlduguIdare");
    auto* enUst = text(edbagliOlduguEnUstIdare, QStringLiteral("Bağlı Olduğu En Üst İdare"), "edbagliOlduguEnUstIdare");
    // About 142 pixels, or as wide as its captions need.
    il->setMinimumWidth(142);
    enUst->setMinimumWidth(142);
    columns->addWidget(idare, 0, 0);
    columns->addWidget(il, 0, 1);
    columns->addWidget(bagli, 1, 0);
    columns->addWidget(enUst, 1, 1);
    // Only the first column stretches, so the long authority names get the width left over.
    columns->setColumnStretch(0, 1);
    layout->addLayout(columns);

    layout->addWidget(text(edihalekapsami, QStringLiteral("İhale Kapsamı, Türü, Usulü"), "edihalekapsami"));
    layout->addWidget(text(edOnayTarihi, QStringLiteral("Onay Tarihi"), "edOnayTarihi"));
    layout->addWidget(text(edilaninSekli, QStringLiteral("İlanın Şekli"), "edilaninSekli"));
    layout->addWidget(memo(edisinYapilacagiYer, QStringLiteral("İşin Yapılacağı Yer"), "edisinYapilacagiYer"));
    layout->addWidget(memo(edihaleYeri, QStringLiteral("İhale Yeri"), "edihaleYeri"));
    layout->addWidget(text(edihaleTarihi, QStringLiteral("İhale Tarihi"), "edihaleTarihi"));
    layout->addStretch(1);

    // Creation order would walk the grid row by row; this list goes down its left column first
    // (edihaleyiYapanIdare, edbagliOlduguIdare) and then down its right one.
    const QList<QWidget*> tabOrder = {
        edIKN,
        edihaleAdi,
        edihaleDurumu,
        edihaleyiYapanIdare,
        edbagliOlduguIdare,
        edidareSehri,
        edbagliOlduguEnUstIdare,
        edihalekapsami,
        edOnayTarihi,
        edilaninSekli,
        edisinYapilacagiYer,
        edihaleYeri,
        edihaleTarihi,
    };
    // Each call places one editor after its predecessor, so the pairs have to be chained in order:
    // thirteen editors give twelve calls, from edIKN and edihaleAdi to edihaleYeri and
    // edihaleTarihi.
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    }
    // The memos take Tab as a focus move, not as text: they are read-only anyway.
    edisinYapilacagiYer->setTabChangesFocus(true);
    edihaleYeri->setTabChangesFocus(true);
}

TFDETAY::~TFDETAY() = default;

void TFDETAY::FormShow()
{
    // A negative current row means there is no record. Every value is then an empty string, so the
    // editors are cleared and do not keep the previous tender's text.
    const bool hasRow = FDMemTable1->currentRow() >= 0;
    const auto value = [&](const char* field) {
        return hasRow ? TextUtils::trimControl(FDMemTable1->fieldText(QString::fromLatin1(field))) : QString();
    };
    edIKN->setText(value("IKN"));
    edihaleAdi->setText(value("IhaleAdi"));
    edihaleDurumu->setText(value("IhaleDurumu"));
    edihaleyiYapanIdare->setText(value("IdareAdi"));
    edidareSehri->setText(value("IdareIlAdi"));
    edbagliOlduguIdare->setText(value("BagliOlduguIdare"));
    edbagliOlduguEnUstIdare->setText(value("BagliOlduguEnUstIdare"));
    edihalekapsami->setText(value("IhaleKapsamTurUsul"));
    edOnayTarihi->setText(value("OnayTarihi"));
    edilaninSekli->setText(value("IlanSekli"));
    // Field and editor names differ here: IsinYeri, the place of the work, fills
    // edisinYapilacagiYer, and IhaleYer, the place of the tender, fills edihaleYeri.
    edisinYapilacagiYer->setPlainText(value("IsinYeri"));
    edihaleYeri->setPlainText(value("IhaleYer"));
    edihaleTarihi->setText(value("IhaleTarihi"));
    // Long values show from their start.
    for (QLineEdit* editor : findChildren<QLineEdit*>()) {
        // setText() leaves the cursor at the end, which would scroll a value wider than its editor
        // to its tail. The memos need no such step because setPlainText() leaves their cursor at
        // the start.
        editor->setCursorPosition(0);
    }
}

void TFDETAY::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; it must not move the window back or refill it.
    if (!event->spontaneous()) {
        if (FMAIN) {
            const QRect frame = FMAIN->frameGeometry();
            // For example, a main window frame of 1600 by 900 at the origin has its centre at
            // (799, 449); this window's 799 by 570 area has its own at (399, 284), so the window
            // moves to (400, 165).
            move(frame.center() - rect().center());
        }
        runGuarded([this] { FormShow(); });
    }
    QDialog::showEvent(event);
}
