#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class MemTable;

/**
 * The tender detail window: thirteen read-only fields of one tender record. Created once; every show
 * fills the editors anew from the current row of FDMemTable1, which the detail request loads.
 */
class TFDETAY final : public QDialog
{
    Q_OBJECT

public:
    explicit TFDETAY(QWidget* parent = nullptr);
    ~TFDETAY() override;

    /** Fills every editor from FDMemTable1's current row, trimmed; an empty table empties them. */
    void FormShow();

    /** The 22 text fields of the tender record, as the detail request answers them. */
    MemTable* FDMemTable1 = nullptr;

    QLineEdit* edIKN = nullptr;
    QLineEdit* edihaleAdi = nullptr;
    QLineEdit* edihaleDurumu = nullptr;
    QLineEdit* edihaleyiYapanIdare = nullptr;
    QLineEdit* edidareSehri = nullptr;
    QLineEdit* edbagliOlduguIdare = nullptr;
    QLineEdit* edbagliOlduguEnUstIdare = nullptr;
    QLineEdit* edihalekapsami = nullptr;
    QLineEdit* edOnayTarihi = nullptr;
    QLineEdit* edilaninSekli = nullptr;
    QPlainTextEdit* edisinYapilacagiYer = nullptr;
    QPlainTextEdit* edihaleYeri = nullptr;
    QLineEdit* edihaleTarihi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFDETAY* FDETAY;
