#pragma once

#include <QWidget>

/** The browser's host window: the browser's view fills it. */
class TCEFWindowParent final : public QWidget
{
    Q_OBJECT

public:
    explicit TCEFWindowParent(QWidget* parent = nullptr);

    /** Fits the hosted browser view to the host's current size. */
    void UpdateSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
