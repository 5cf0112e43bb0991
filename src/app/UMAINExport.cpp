/*
 * Writes the grid of the main window to a spreadsheet or a PDF. buildExport must run first: it
 * creates the shared save dialog SD and connects the two actions, while the PDF path makes its own
 * dialogs on each run. Both paths go the same way: ask for a name, force the extension, let
 * confirmExportFile ask about an existing file, read the grid into a table, hand it to a writer.
 * Leaving at a question writes nothing, and a writer's failure comes back as a Status and is shown
 * in an error box.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include "app/GridExport.h"
#include "app/LocaleFormats.h"
#include "app/MainWindowDesign.h"
#include "app/PdfOptionsDialog.h"
#include "app/UMAIN.h"
#include "platform/export/PdfReport.h"
#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"
#include "platform/os/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Skins.h"

namespace
{
    const QString xlsFilter = QStringLiteral("Microsoft Office Excel 97-2003 (*.xls)");
    const QString xlsxFilter = QStringLiteral("Microsoft Office Excel 2010 - 2016 (*.xlsx)");
    const QString title = QStringLiteral("İHALE LİSTESİ");

    /** The grid has the plain skin while it lives, and the program's skin again after, whatever happens. */
    class PlainSkin final
    {
    public:
        // Neither pointer is owned, so the grid and the skin manager must outlive this object.
        PlainSkin(DataGrid* grid, const Skins* skins)
            : m_grid(grid)
            , m_skins(skins)
        {
            m_grid->setSkinName(QStringLiteral("DevexpressStyle"));
        }
        // The skin name is read here and not saved in the constructor, so the grid gets whatever
        // skin the program has at this moment.
        ~PlainSkin() { m_grid->setSkinName(m_skins->skinName()); }
        PlainSkin(const PlainSkin&) = delete;
        PlainSkin& operator=(const PlainSkin&) = delete;

    private:
        DataGrid* m_grid;
        const Skins* m_skins;
    };

    /** A font of the main window's design, `pixels` high at its density. */
    QFont designFont(const QString& family, int pixels)
    {
        QFont font(family);
        font.setPointSizeF(kMainWindowDesign.points(pixels));
        return font;
    }
} // namespace

void TFMAIN::buildExport()
{
    SD = new QFileDialog(this);
    SD->setObjectName(QStringLiteral("SD"));
    SD->setAcceptMode(QFileDialog::AcceptSave);
    SD->setNameFilters({xlsFilter, xlsxFilter});
    SD->selectNameFilter(xlsxFilter);
    // The question comes from confirmExportFile, about the name that is written, not the one typed.
    SD->setOption(QFileDialog::DontConfirmOverwrite);

    connect(btAktarExcel, &QAction::triggered, this, &TFMAIN::btAktarExcelClick);
    connect(btAktarPDF, &QAction::triggered, this, guarded(this, &TFMAIN::btAktarPDFClick));
}

bool TFMAIN::confirmExportFile(const QString& path)
{
    const QFileInfo file(path);
    // QFileInfo::exists follows links and is false for a link whose target is gone, so isSymLink
    // is asked too: a dangling link also brings up the question.
    if (!file.exists() && !file.isSymLink()) {
        return true;
    }
    // MMD pairs captions with buttons by position, so "Evet" has to stay first, as mbYes is. A
    // result other than that of mbYes counts as a refusal.
    return MMD(QStringLiteral("\"%1\" adlı dosya zaten var.\r\nÜzerine yazılsın mı?").arg(file.fileName()),
               mtConfirmation,
               mbYes | mbNo,
               {QStringLiteral("Evet"), QStringLiteral("Hayır")},
               QStringLiteral("Meltora"))
           == MessageDialog::resultOf(mbYes);
}

void TFMAIN::btAktarExcelClick()
{
    AktarExcel(cxGrid1DBTableView1);
}

void TFMAIN::AktarExcel(DataGrid* grid)
{
    if (SD->exec() != QDialog::Accepted || SD->selectedFiles().isEmpty()) {
        return;
    }
    // The chosen filter decides the format, not the typed name; a filter other than the xls one
    // gives xlsx.
    const bool xls = SD->selectedNameFilter() == xlsFilter;
    const QString path = ExportFiles::withExtension(SD->selectedFiles().constFirst(),
                                                    xls ? QStringLiteral("xls") : QStringLiteral("xlsx"));
    if (!confirmExportFile(path)) {
        return;
    }
    // Read first: the widths are the ones the user sees, whatever the plain skin does to the grid.
    const ExportTable table = GridExport::table(*grid, false);
    // Declared outside the block so that the result outlives PlainSkin: the grid has its normal
    // skin back before an error box opens.
    Status written;
    {
        const PlainSkin plain(grid, SKINMAN);
        written = xls ? XlsWriter::write(table, path) : XlsxWriter::write(table, path);
    }
    if (!written) {
        showDefaultErrorBox(written.error());
    }
}

void TFMAIN::btAktarPDFClick()
{
    PdfOptionsDialog options(this);
    if (options.exec() != QDialog::Accepted) {
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SDPDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF Belgesi (*.pdf)"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = ExportFiles::withExtension(dialog.selectedFiles().constFirst(), QStringLiteral("pdf"));
    if (!confirmExportFile(path)) {
        return;
    }

    PdfReport::Settings settings;
    settings.title = title;
    settings.headerCentre = title;
    // Date and time come from one clock reading, so a print at midnight cannot pair the old date
    // with the new time.
    const QDateTime now = clock().now();
    const QString printed =
        LocaleFormats::dateText(now.date()) + QLatin1Char(' ') + LocaleFormats::timeText(now.time());
    settings.headerRight = {printed, printed};
    // The two placeholders are left unfilled here; the report gets the pattern itself.
    settings.footerFormat = QStringLiteral("Sayfa %1 / %2");
    settings.headerFont = designFont(QStringLiteral("Tahoma"), 13);
    settings.reportFont = designFont(QStringLiteral("Times New Roman"), 17);
    settings.orientation = options.orientation();
    const Status written = PdfReport::write(GridExport::table(*cxGrid1DBTableView1, true), settings, path);
    if (!written) {
        showDefaultErrorBox(written.error());
    }
}
