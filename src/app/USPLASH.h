#pragma once

#include <QDialog>

/** The splash window: starts the first requests and holds the screen for five seconds. */
class TFSPLASH final : public QDialog
{
    Q_OBJECT

public:
    explicit TFSPLASH(QWidget* parent = nullptr);
    ~TFSPLASH() override;

    /** Prepares the main window's texts, starts the first requests and shows the splash modally. */
    void Execute();
};
