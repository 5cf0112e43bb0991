#pragma once

#include <QDialog>

class TFDETAY final : public QDialog
{
    Q_OBJECT

public:
    explicit TFDETAY(QWidget* parent = nullptr);
    ~TFDETAY() override;
};

extern TFDETAY* FDETAY;
