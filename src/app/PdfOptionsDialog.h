#pragma once

#include <QDialog>

#include "platform/export/PdfReport.h"

class QRadioButton;

/** The PDF export's options: the page's orientation (automatic, portrait, landscape). */
class PdfOptionsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PdfOptionsDialog(QWidget* parent = nullptr);

    PdfReport::Orientation orientation() const;

    QRadioButton* rbOtomatik = nullptr;
    QRadioButton* rbDikey = nullptr;
    QRadioButton* rbYatay = nullptr;
};
