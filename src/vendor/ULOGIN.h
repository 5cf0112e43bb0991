#pragma once

#include <QDialog>

class TFLOGIN final : public QDialog
{
    Q_OBJECT

public:
    explicit TFLOGIN(QWidget* parent = nullptr);
    ~TFLOGIN() override;
};

extern TFLOGIN* FLOGIN;
