#pragma once

#include <QDialog>

class TFBAR final : public QDialog
{
    Q_OBJECT

public:
    explicit TFBAR(QWidget* parent = nullptr);
    ~TFBAR() override;
};

extern TFBAR* FBAR;
