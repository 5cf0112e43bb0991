#pragma once

#include <QDialog>

class TFUPDATE final : public QDialog
{
    Q_OBJECT

public:
    explicit TFUPDATE(QWidget* parent = nullptr);
    ~TFUPDATE() override;
};

extern TFUPDATE* FUPDATE;
