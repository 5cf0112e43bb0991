#pragma once

#include <QDialog>

class TFDUYURULAR final : public QDialog
{
    Q_OBJECT

public:
    explicit TFDUYURULAR(QWidget* parent = nullptr);
    ~TFDUYURULAR() override;
};

extern TFDUYURULAR* FDUYURULAR;
