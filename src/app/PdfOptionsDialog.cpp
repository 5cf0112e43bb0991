/*
 * Lets the user pick a page orientation from three radio buttons and confirm or cancel. The
 * constructor builds everything and starts with the automatic choice. orientation() reads the
 * buttons and not the dialog's result, so a caller has to check that the dialog was accepted
 * before using it.
 */
#include "app/PdfOptionsDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/FixedDialog.h"

PdfOptionsDialog::PdfOptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PdfOptionsDialog"));
    setWindowTitle(QStringLiteral("PDF Seçenekleri"));
    FixedDialog::setUp(this);

    auto* group = new QGroupBox(QStringLiteral("Sayfa Yönü"), this);
    auto* choices = new QVBoxLayout(group);
    // All the buttons get the group box as their parent, and radio buttons with the same parent
    // exclude each other, so no button group is needed.
    const auto addChoice = [group, choices](const char* name, const QString& text) {
        auto* button = new QRadioButton(text, group);
        button->setObjectName(QString::fromLatin1(name));
        choices->addWidget(button);
        return button;
    };
    rbOtomatik = addChoice("rbOtomatik", QStringLiteral("Otomatik"));
    rbDikey = addChoice("rbDikey", QStringLiteral("Dikey"));
    rbYatay = addChoice("rbYatay", QStringLiteral("Yatay"));
    rbOtomatik->setChecked(true);
    auto* hint = new QLabel(QStringLiteral("Otomatik: sütunlar dikey sayfaya sığmazsa sayfa yatay olur."), group);
    hint->setWordWrap(true);
    choices->addWidget(hint);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btTamam"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btIptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Comes last because the size hint depends on the finished layout. Only the width has a
    // minimum: a hint of 280 × 190 becomes 320 × 190.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

PdfReport::Orientation PdfOptionsDialog::orientation() const
{
    if (rbDikey->isChecked()) {
        return PdfReport::Orientation::Portrait;
    }
    if (rbYatay->isChecked()) {
        return PdfReport::Orientation::Landscape;
    }
    // Automatic is also the answer if no button is checked.
    return PdfReport::Orientation::Automatic;
}
