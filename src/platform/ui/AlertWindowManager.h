#pragma once

#include <functional>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/DesignScale.h"

class QLabel;
class WrappedLabel;

/** One notice window of the alert window manager: frameless, at the corner of the screen, for a few seconds. */
class AlertWindow final : public QWidget
{
    Q_OBJECT

public:
    /** `design` is the density at which the window's sizes and fonts are laid out. */
    AlertWindow(const QString& caption,
                const QString& text,
                const QIcon& picture,
                int imageIndex,
                const DesignScale& design);

    QString caption() const;
    QString text() const;
    int imageIndex() const { return m_imageIndex; }

    /** The window's size and its picture's, in design pixels. */
    static constexpr QSize kDesignSize{391, 130};
    static constexpr int kDesignPictureSize = 32;

signals:
    void clicked(AlertWindow* window);
    /** The window is closing (it is deleted soon after). */
    void closed(AlertWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_caption = nullptr;
    WrappedLabel* m_text = nullptr;
    int m_imageIndex = -1;
};

/**
 * Shows notices in alert windows stacked upwards from the bottom right corner of the screen's work
 * area; each hides itself after `displayTime()` and is then deleted, and the stack closes up. When
 * the work area is full, the oldest notice goes. A click on one emits `clicked()`.
 */
class AlertWindowManager final : public QObject
{
    Q_OBJECT

public:
    /** The windows' sizes and fonts are laid out at `design`'s density (by default the screen's own). */
    explicit AlertWindowManager(const DesignScale& design = DesignScale(DesignScale::kScreenPixelsPerInch),
                                QObject* parent = nullptr);
    ~AlertWindowManager() override;

    /** The pictures by index (a 32 × 32 image list). */
    void setImages(std::function<QIcon(int)> images) { m_images = std::move(images); }

    int displayTime() const { return m_displayTimeMs; }
    void setDisplayTime(int ms) { m_displayTimeMs = ms; }

    /** Shows a notice with `caption`, `text` and the picture at `imageIndex`. */
    AlertWindow* show(const QString& caption, const QString& text, int imageIndex);

    /** The notices on screen, oldest first. */
    QList<AlertWindow*> windows() const;

    /** Hides every notice at once. */
    void closeAll();

    /** The size of a notice window. */
    QSize windowSize() const { return m_design.size(AlertWindow::kDesignSize); }

signals:
    void clicked(AlertWindow* window);

private:
    void forget(AlertWindow* window);
    void restack();

    /** The room kept free at the screen's edges, and the space between two notices, in design pixels. */
    static constexpr int kDesignSnapBuffer = 26;
    static constexpr int kDesignGap = 8;

    DesignScale m_design;
    std::function<QIcon(int)> m_images;
    QList<QPointer<AlertWindow>> m_windows;
    int m_displayTimeMs = 6000;
};
